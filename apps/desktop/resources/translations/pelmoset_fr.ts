<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Pelmoset</name>
    <message>
        <source>No connection to the server. Try again.</source>
        <translation>Pas de connexion au serveur. Réessayez.</translation>
    </message>
    <message>
        <source>That didn&apos;t work. Try again.</source>
        <translation>Une erreur s’est produite. Réessayez.</translation>
    </message>
    <message>
        <source>The notes of the %@ team on this computer haven&apos;t synced yet. Wait and try again.</source>
        <translation>Les notes de l’équipe %@ sur cet ordinateur ne sont pas encore synchronisées. Patientez, puis réessayez.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Computer permissions</source>
        <translation>Autorisations de l’ordinateur</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message numerus="yes">
        <source>%n notes only you can see are deleted.</source>
        <translation>
            <numerusform>%n note visible uniquement par vous est supprimée.</numerusform>
            <numerusform>%n notes visibles uniquement par vous sont supprimées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %@ team is deleted, with %n notes.</source>
        <translation>
            <numerusform>L’équipe %@ est supprimée, avec %n note.</numerusform>
            <numerusform>L’équipe %@ est supprimée, avec %n notes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes stay in the %@ team, with your name.</source>
        <translation>
            <numerusform>%n note reste dans l’équipe %@, avec votre nom.</numerusform>
            <numerusform>%n notes restent dans l’équipe %@, avec votre nom.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes on this computer haven&apos;t synced yet.</source>
        <translation>
            <numerusform>%n note sur cet ordinateur n’est pas encore synchronisée.</numerusform>
            <numerusform>%n notes sur cet ordinateur ne sont pas encore synchronisées.</numerusform>
        </translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ team. Hand its ownership to someone else before deleting the account.</source>
        <translation>Vous êtes le seul propriétaire de l’équipe %@. Transférez-en la propriété à quelqu’un d’autre avant de supprimer le compte.</translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ teams. Hand their ownership to someone else before deleting the account.</source>
        <translation>Vous êtes le seul propriétaire des équipes %@. Transférez-en la propriété à quelqu’un d’autre avant de supprimer le compte.</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>When a computer was last used.</extracomment>
        <translation>à l’instant</translation>
    </message>
    <message>
        <source>account.recording.title</source>
        <extracomment>The title of the account page&apos;s recording section. Not English text: the English interface shows &quot;Recording&quot;.</extracomment>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>%@ · in use now</source>
        <translation>%@ · utilisé en ce moment</translation>
    </message>
    <message>
        <source>%@ · used %@</source>
        <translation>%@ · utilisé %@</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Votre nom</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation>Appareils connectés</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Same as the system</source>
        <translation>Comme le système</translation>
    </message>
    <message>
        <source>The new language shows up when you open pelmoset again.</source>
        <translation>La nouvelle langue s’affichera à la prochaine ouverture de pelmoset.</translation>
    </message>
    <message>
        <source>Show the marker when pelmoset is in the background</source>
        <translation>Afficher l’indicateur quand pelmoset est en arrière-plan</translation>
    </message>
    <message>
        <source>Alert me when a call starts</source>
        <translation>M’avertir quand un appel commence</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Ouvrir à l’ouverture de session</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>Rappels</translation>
    </message>
    <message>
        <source>Remind me of reminders without a time at</source>
        <translation>Notifier les rappels sans heure à</translation>
    </message>
    <message>
        <source>Notify me when a meeting&apos;s suggestions arrive</source>
        <translation>M’avertir quand les suggestions d’une réunion arrivent</translation>
    </message>
    <message>
        <source>A reminder with a time rings at that time. Suggestions notify once per meeting, only when there are some.</source>
        <translation>Un rappel avec une heure sonne à cette heure-là. Les suggestions sont notifiées une fois par réunion, seulement s’il y en a.</translation>
    </message>
    <message>
        <source>Sign out of the account</source>
        <translation>Se déconnecter du compte</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Supprimer le compte</translation>
    </message>
    <message>
        <source>Deletes your Personal team and its notes. Notes in teams with other people stay in those teams.</source>
        <translation>Supprime votre équipe Personnel et ses notes. Les notes des équipes partagées avec d’autres personnes restent dans ces équipes.</translation>
    </message>
    <message>
        <source>This computer</source>
        <translation>Cet ordinateur</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Disconnect %@?</source>
        <translation>Déconnecter %@&#xa0;?</translation>
    </message>
    <message>
        <source>It leaves your account. If it&apos;s recording, the recording stops.</source>
        <translation>Il sera retiré de votre compte. S’il enregistre, l’enregistrement s’arrête.</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>Supprimer votre compte&#xa0;?</translation>
    </message>
    <message>
        <source>Hand over your teams first</source>
        <translation>Transférez d’abord vos équipes</translation>
    </message>
    <message>
        <source>Sign out of your account?</source>
        <translation>Vous déconnecter de votre compte&#xa0;?</translation>
    </message>
    <message>
        <source>Your notes stay on this computer and sync when you sign in again.</source>
        <translation>Vos notes restent sur cet ordinateur et seront synchronisées quand vous vous reconnecterez.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in with this account. Try again or use another account.</source>
        <translation>Impossible de se connecter avec ce compte. Réessayez ou utilisez un autre compte.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in. The window was closed before the end. Try again.</source>
        <translation>Impossible de se connecter. La fenêtre a été fermée avant la fin. Réessayez.</translation>
    </message>
    <message>
        <source>Sign in to pelmoset</source>
        <translation>Se connecter à pelmoset</translation>
    </message>
    <message>
        <source>Your notes stay in your account and open on any computer.</source>
        <translation>Vos notes restent dans votre compte et s’ouvrent sur n’importe quel ordinateur.</translation>
    </message>
    <message>
        <source>Sign in with the browser</source>
        <translation>Se connecter avec le navigateur</translation>
    </message>
    <message>
        <source>You choose Google or Apple on the pelmoset website.</source>
        <translation>Vous choisirez Google ou Apple sur le site de pelmoset.</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>Continue in the browser</source>
        <translation>Continuez dans le navigateur</translation>
    </message>
    <message>
        <source>We opened the pelmoset website. Sign in with Google or Apple, and pelmoset comes back on its own.</source>
        <translation>Nous avons ouvert le site de pelmoset. Connectez-vous avec Google ou Apple, et pelmoset reviendra automatiquement.</translation>
    </message>
    <message>
        <source>Waiting for you to sign in through the browser…</source>
        <translation>En attente de votre connexion dans le navigateur…</translation>
    </message>
    <message>
        <source>Reopen the page</source>
        <translation>Rouvrir la page</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Sign in as %1?</source>
        <translation>Se connecter en tant que %1&#xa0;?</translation>
    </message>
    <message>
        <source>%1&apos;s account. If you didn&apos;t just ask to sign in on the website, cancel.</source>
        <translation>Compte de %1. Si vous ne venez pas de demander à vous connecter sur le site, annulez.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note</source>
        <translation>Impossible de supprimer la note</translation>
    </message>
    <message>
        <source>This computer was disconnected</source>
        <translation>Cet ordinateur a été déconnecté</translation>
    </message>
    <message>
        <source>The account was deleted</source>
        <translation>Le compte a été supprimé</translation>
    </message>
    <message>
        <source>This invitation expired</source>
        <translation>Cette invitation a expiré</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the invitation</source>
        <translation>Impossible d’ouvrir l’invitation</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the folder</source>
        <translation>Impossible de supprimer le dossier</translation>
    </message>
    <message>
        <source>The note is still being recorded.</source>
        <translation>La note est encore en cours d’enregistrement.</translation>
    </message>
    <message>
        <source>Only whoever recorded it or a team owner can delete this note.</source>
        <translation>Seule la personne qui l’a enregistrée ou un propriétaire de l’équipe peut supprimer cette note.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note. Try again.</source>
        <translation>Impossible de supprimer la note. Réessayez.</translation>
    </message>
    <message>
        <source>The disconnection was made on another device. Your notes stay here and sync when you sign in again.</source>
        <translation>La déconnexion a été effectuée depuis un autre appareil. Vos notes restent ici et seront synchronisées quand vous vous reconnecterez.</translation>
    </message>
    <message>
        <source>The account was deleted on another device. The notes on this computer were deleted too.</source>
        <translation>Le compte a été supprimé depuis un autre appareil. Les notes de cet ordinateur ont aussi été supprimées.</translation>
    </message>
    <message>
        <source>Ask whoever invited you for a new invitation.</source>
        <translation>Demandez une nouvelle invitation à la personne qui vous l’a envoyée.</translation>
    </message>
    <message>
        <source>Check your connection and open the link again.</source>
        <translation>Vérifiez votre connexion et rouvrez le lien.</translation>
    </message>
    <message>
        <source>Check your connection and try again.</source>
        <translation>Vérifiez votre connexion et réessayez.</translation>
    </message>
    <message>
        <source>pelmoset</source>
        <extracomment>The application menu: the product name, kept as it is.</extracomment>
        <translation>pelmoset</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>New note</source>
        <translation>Nouvelle note</translation>
    </message>
    <message numerus="yes">
        <source>It&apos;s only been %n minute(s). If the meeting isn&apos;t over, keep recording.</source>
        <translation>
            <numerusform>Cela ne fait que %n minute. Si la réunion n’est pas terminée, poursuivez l’enregistrement.</numerusform>
            <numerusform>Cela ne fait que %n minutes. Si la réunion n’est pas terminée, poursuivez l’enregistrement.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop recording?</source>
        <translation>Arrêter l’enregistrement&#xa0;?</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Keep recording</source>
        <translation>Poursuivre l’enregistrement</translation>
    </message>
    <message>
        <source>Delete the %1 folder?</source>
        <translation>Supprimer le dossier %1&#xa0;?</translation>
    </message>
    <message>
        <source>The notes stay in the team, without a folder. Each note stays visible only to whoever recorded it.</source>
        <translation>Les notes restent dans l’équipe, sans dossier. Chaque note reste visible uniquement par la personne qui l’a enregistrée.</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Supprimer le dossier</translation>
    </message>
    <message>
        <source>Delete this note?</source>
        <translation>Supprimer cette note&#xa0;?</translation>
    </message>
    <message>
        <source>It&apos;s deleted for everyone in the team, with the audio and the transcript.</source>
        <translation>Elle sera supprimée pour tous les membres de l’équipe, avec l’audio et la transcription.</translation>
    </message>
    <message>
        <source>It&apos;s deleted with the audio and the transcript.</source>
        <translation>Elle sera supprimée avec l’audio et la transcription.</translation>
    </message>
    <message>
        <source>Delete note</source>
        <translation>Supprimer la note</translation>
    </message>
    <message>
        <source>Personal</source>
        <comment>The name of the personal team</comment>
        <translation>Personnel</translation>
    </message>
    <message>
        <source>You</source>
        <extracomment>A transcript&apos;s speakers: you, then the other side of the call.</extracomment>
        <translation>Vous</translation>
    </message>
    <message>
        <source>%@ · %@</source>
        <comment>A reminder notice&apos;s body: the day and time, then the team.</comment>
        <translation>%@ · %@</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n note</numerusform>
            <numerusform>%n notes</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Sans dossier</translation>
    </message>
    <message>
        <source>No folder, only who recorded it</source>
        <translation>Sans dossier, visible seulement par qui l’a enregistrée</translation>
    </message>
    <message>
        <source>No folder, only you</source>
        <translation>Sans dossier, vous uniquement</translation>
    </message>
    <message>
        <source>Another team</source>
        <translation>Autre équipe</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Your session ended. Your notes stay here and are sent when you sign in again.</source>
        <translation>Votre session a expiré. Vos notes restent ici et seront envoyées quand vous vous reconnecterez.</translation>
    </message>
    <message>
        <source>Your notes could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Vos notes n’ont pas pu être chargées depuis pelmoset. L’app réessaie chaque minute.</translation>
    </message>
    <message>
        <source>Your folders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Vos dossiers n’ont pas pu être chargés depuis pelmoset. L’app réessaie chaque minute.</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Vos rappels n’ont pas pu être chargés depuis pelmoset. L’app réessaie chaque minute.</translation>
    </message>
    <message>
        <source>No connection to pelmoset. Recording continues and the note is sent later.</source>
        <translation>Pas de connexion à pelmoset. L’enregistrement continue et la note sera envoyée plus tard.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update the app to continue.</source>
        <translation>Cette version de l’application n’envoie plus les notes. Mettez l’application à jour pour continuer.</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>A button: install the new version of the application.</extracomment>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Good morning</source>
        <translation>Bonjour</translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <translation>Bonjour</translation>
    </message>
    <message>
        <source>Good evening</source>
        <translation>Bonsoir</translation>
    </message>
    <message>
        <source>Good morning, %@</source>
        <translation>Bonjour %@</translation>
    </message>
    <message>
        <source>Good afternoon, %@</source>
        <translation>Bonjour %@</translation>
    </message>
    <message>
        <source>Good evening, %@</source>
        <translation>Bonsoir %@</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders</source>
        <translation>
            <numerusform>%n rappel</numerusform>
            <numerusform>%n rappels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n overdue</source>
        <translation>
            <numerusform>%n en retard</numerusform>
            <numerusform>%n en retard</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n this week</source>
        <translation>
            <numerusform>%n cette semaine</numerusform>
            <numerusform>%n cette semaine</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n meetings</source>
        <translation>
            <numerusform>%n réunion</numerusform>
            <numerusform>%n réunions</numerusform>
        </translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Aujourd’hui</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>Programmés</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Suggestions</translation>
    </message>
    <message>
        <source>suggested</source>
        <extracomment>Where a list&apos;s count of open reminders stands, for the list of suggestions.</extracomment>
        <translation>suggérés</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>Personnel</translation>
    </message>
    <message>
        <source>only you</source>
        <extracomment>Where a note is filed: only you can see it.</extracomment>
        <translation>vous uniquement</translation>
    </message>
    <message>
        <source>Latest notes</source>
        <translation>Dernières notes</translation>
    </message>
    <message numerus="yes">
        <source>%n notes · %@</source>
        <translation>
            <numerusform>%n note · %@</numerusform>
            <numerusform>%n notes · %@</numerusform>
        </translation>
    </message>
    <message>
        <source>Pending reminders</source>
        <translation>Rappels en attente</translation>
    </message>
    <message>
        <source>No notes in this folder. Create a note here or pick this folder in a note.</source>
        <translation>Aucune note dans ce dossier. Créez une note ici ou choisissez ce dossier depuis une note.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Searches the titles and notes you can see.</source>
        <translation>Recherche dans les titres et les notes que vous pouvez voir.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>Aucun résultat.</translation>
    </message>
    <message>
        <source>New note in</source>
        <translation>Nouvelle note dans</translation>
    </message>
    <message>
        <source>No notes yet</source>
        <translation>Aucune note pour l’instant</translation>
    </message>
    <message>
        <source>Loading your notes…</source>
        <translation>Chargement de vos notes…</translation>
    </message>
    <message>
        <source>Your notes could not be loaded.</source>
        <translation>Vos notes n’ont pas pu être chargées.</translation>
    </message>
    <message>
        <source>When the meeting starts, create a new note.</source>
        <translation>Quand la réunion commence, créez une nouvelle note.</translation>
    </message>
    <message>
        <source>Open note</source>
        <translation>Ouvrir la note</translation>
    </message>
    <message>
        <source>Delete note…</source>
        <translation>Supprimer la note…</translation>
    </message>
    <message>
        <source>%1 edited this note while you were writing. This is the version that was saved.</source>
        <translation>%1 a modifié cette note pendant que vous écriviez. Voici la version enregistrée.</translation>
    </message>
    <message>
        <source>Someone else edited this note while you were writing. This is the version that was saved.</source>
        <translation>Quelqu’un d’autre a modifié cette note pendant que vous écriviez. Voici la version enregistrée.</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Hier</translation>
    </message>
    <message>
        <source>Resumed · </source>
        <extracomment>Followed by the time the recording resumed.</extracomment>
        <translation>Reprise · </translation>
    </message>
    <message>
        <source>AI title</source>
        <translation>Titre IA</translation>
    </message>
    <message>
        <source>Writing the note…</source>
        <translation>Rédaction de la note…</translation>
    </message>
    <message>
        <source>Review</source>
        <extracomment>A button: look through the meeting&apos;s suggested tasks.</extracomment>
        <translation>Examiner</translation>
    </message>
    <message numerus="yes">
        <source>pelmoset heard %n tasks for you in this meeting.</source>
        <translation>
            <numerusform>pelmoset a relevé %n tâche pour vous dans cette réunion.</numerusform>
            <numerusform>pelmoset a relevé %n tâches pour vous dans cette réunion.</numerusform>
        </translation>
    </message>
    <message>
        <source>Write your notes</source>
        <translation>Rédigez vos notes</translation>
    </message>
    <message>
        <source>Loading the transcript…</source>
        <translation>Chargement de la transcription…</translation>
    </message>
    <message>
        <source>No connection. Open the note again when the connection is back.</source>
        <translation>Pas de connexion. Rouvrez la note quand la connexion sera rétablie.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the transcript.</source>
        <translation>Impossible de charger la transcription.</translation>
    </message>
    <message>
        <source>Copy note</source>
        <translation>Copier la note</translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>The title of a reminder.</extracomment>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Couldn&apos;t continue the recording. Check your connection and try again.</source>
        <translation>Impossible de reprendre l’enregistrement. Vérifiez votre connexion et réessayez.</translation>
    </message>
    <message>
        <source>Note</source>
        <comment>The tab with the note the AI wrote</comment>
        <translation>Note</translation>
    </message>
    <message>
        <source>My notes</source>
        <translation>Mes notes</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transcription</translation>
    </message>
    <message>
        <source>Nothing was said in this meeting</source>
        <translation>Rien n’a été dit pendant cette réunion</translation>
    </message>
    <message>
        <source>Couldn&apos;t write the notes.</source>
        <translation>Impossible de rédiger les notes.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Edited by %1</source>
        <translation>Modifiée par %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t try again right now. Try in a moment.</source>
        <translation>Impossible de réessayer pour l’instant. Réessayez dans un moment.</translation>
    </message>
    <message>
        <source>No connection. Try again in a moment.</source>
        <translation>Pas de connexion. Réessayez dans un moment.</translation>
    </message>
    <message>
        <source>Remove from the folder?</source>
        <translation>Retirer du dossier&#xa0;?</translation>
    </message>
    <message>
        <source>You&apos;ll stop seeing this note.</source>
        <translation>Vous ne verrez plus cette note.</translation>
    </message>
    <message>
        <source>Remove from folder</source>
        <translation>Retirer du dossier</translation>
    </message>
    <message>
        <source>Continue recording</source>
        <translation>Reprendre l’enregistrement</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>You can copy the note once it&apos;s written.</source>
        <translation>Vous pourrez copier la note une fois qu’elle sera rédigée.</translation>
    </message>
    <message>
        <source>Them</source>
        <translation>Interlocuteurs</translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>A notice&apos;s kind, over its text: a call started.</extracomment>
        <translation>Appel</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Rappel</translation>
    </message>
    <message>
        <source>Recording stopped</source>
        <translation>Enregistrement arrêté</translation>
    </message>
    <message>
        <source>Snooze</source>
        <extracomment>A button: show the notice again later.</extracomment>
        <translation>Reporter</translation>
    </message>
    <message>
        <source>Call on %@. Record the meeting?</source>
        <translation>Appel sur %@. Enregistrer la réunion&#xa0;?</translation>
    </message>
    <message>
        <source>We stopped recording after 15 minutes without sound.</source>
        <translation>L’enregistrement a été arrêté après 15 minutes sans son.</translation>
    </message>
    <message>
        <source>We stopped recording because the call ended.</source>
        <translation>L’enregistrement a été arrêté car l’appel est terminé.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln suggestions for you</source>
        <translation>
            <numerusform>%Ln suggestion pour vous</numerusform>
            <numerusform>%Ln suggestions pour vous</numerusform>
        </translation>
    </message>
    <message>
        <source>From %@.</source>
        <translation>Provenant de «&#xa0;%@&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln meetings.</source>
        <translation>
            <numerusform>Provenant de %Ln réunion.</numerusform>
            <numerusform>Provenant de %Ln réunions.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record</source>
        <extracomment>A notice&apos;s button: start recording the call.</extracomment>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Complete</source>
        <extracomment>A button: mark the reminder done.</extracomment>
        <translation>Terminer</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Tout voir</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Demain</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>En retard</translation>
    </message>
    <message>
        <source>All caught up for today</source>
        <translation>Rien d’autre pour aujourd’hui</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders tomorrow. See them in Scheduled.</source>
        <translation>
            <numerusform>%n rappel demain. Retrouvez-le dans Programmés.</numerusform>
            <numerusform>%n rappels demain. Retrouvez-les dans Programmés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing with a date.</source>
        <translation>Aucun rappel daté.</translation>
    </message>
    <message>
        <source>No open reminders.</source>
        <translation>Aucun rappel à faire.</translation>
    </message>
    <message>
        <source>Date…</source>
        <extracomment>A button: choose a due date.</extracomment>
        <translation>Date…</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions to review</source>
        <translation>
            <numerusform>%n suggestion à examiner</numerusform>
            <numerusform>%n suggestions à examiner</numerusform>
        </translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Sign in to see your reminders</source>
        <translation>Connectez-vous pour voir vos rappels</translation>
    </message>
    <message>
        <source>Your lists and notes show up here after you sign in.</source>
        <translation>Vos listes et vos notes s’afficheront ici après la connexion.</translation>
    </message>
    <message>
        <source>New reminder</source>
        <translation>Nouveau rappel</translation>
    </message>
    <message>
        <source>Open pelmoset</source>
        <translation>Ouvrir pelmoset</translation>
    </message>
    <message>
        <source>Return to save</source>
        <translation>Entrée pour enregistrer</translation>
    </message>
    <message>
        <source>Recent meetings</source>
        <translation>Réunions récentes</translation>
    </message>
    <message>
        <source>15 minutes</source>
        <extracomment>How long to snooze a notice.</extracomment>
        <translation>15 minutes</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 heure</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the name. Check your connection and try again.</source>
        <translation>Impossible d’enregistrer le nom. Vérifiez votre connexion et réessayez.</translation>
    </message>
    <message>
        <source>Step 1 of 2</source>
        <translation>Étape 1 sur 2</translation>
    </message>
    <message>
        <source>What&apos;s your name?</source>
        <translation>Comment vous appelez-vous&#xa0;?</translation>
    </message>
    <message>
        <source>It appears on your notes and to the people in your teams.</source>
        <translation>Il apparaît sur vos notes et auprès des membres de vos équipes.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>We created your Personal team. Only you see what&apos;s in it.</source>
        <translation>Nous avons créé votre équipe Personnel. Son contenu n’est visible que par vous.</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Couldn&apos;t ask for the permission. Try again.</source>
        <translation>Impossible de demander l’autorisation. Réessayez.</translation>
    </message>
    <message>
        <source>Allow the microphone and the app audio to start.</source>
        <translation>Autorisez le micro et l’audio des applications pour commencer.</translation>
    </message>
    <message>
        <source>Access was denied. Turn it on in Settings.</source>
        <translation>L’accès a été refusé. Activez-le dans les Paramètres.</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>To transcribe what you say.</source>
        <translation>Pour transcrire ce que vous dites.</translation>
    </message>
    <message>
        <source>App audio</source>
        <translation>Audio des applications</translation>
    </message>
    <message>
        <source>To transcribe who&apos;s on the other side: Zoom, Meet, Teams, Slack.</source>
        <translation>Pour transcrire vos interlocuteurs&#xa0;: Zoom, Meet, Teams, Slack.</translation>
    </message>
    <message>
        <source>pelmoset records your microphone and the meeting app&apos;s audio, right from the computer.</source>
        <translation>pelmoset enregistre votre micro et l’audio de l’application de réunion, directement depuis l’ordinateur.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Autorisé</translation>
    </message>
    <message>
        <source>Step 2 of 2</source>
        <translation>Étape 2 sur 2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Commencer</translation>
    </message>
    <message>
        <source>Do this later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir les Paramètres</translation>
    </message>
    <message>
        <source>Allow</source>
        <extracomment>A button: grant the application access to this audio.</extracomment>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the microphone. Your voice isn&apos;t being recorded.</source>
        <translation>pelmoset ne peut pas utiliser le micro. Votre voix n’est pas enregistrée.</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the apps&apos; audio. The other people aren&apos;t being recorded.</source>
        <translation>pelmoset ne peut pas utiliser l’audio des applications. Vos interlocuteurs ne sont pas enregistrés.</translation>
    </message>
    <message>
        <source>The live transcript stopped. Recording continues and the full transcript arrives later.</source>
        <translation>La transcription en direct s’est arrêtée. L’enregistrement continue et la transcription complète arrivera plus tard.</translation>
    </message>
    <message>
        <source>Automatic (computer default)</source>
        <translation>Automatique (par défaut de l’ordinateur)</translation>
    </message>
    <message>
        <source>The change applies from now on. What was already recorded stays as it is.</source>
        <translation>La modification s’applique dès maintenant. Ce qui a déjà été enregistré reste inchangé.</translation>
    </message>
    <message>
        <source>Open the recording</source>
        <translation>Ouvrir l’enregistrement</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>À l’écoute…</translation>
    </message>
    <message>
        <source>Show transcript</source>
        <translation>Afficher la transcription</translation>
    </message>
    <message>
        <source>Hide transcript</source>
        <translation>Masquer la transcription</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>La semaine prochaine</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>Sans heure</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>The due time of a reminder.</extracomment>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>Remove the date</source>
        <translation>Retirer la date</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>Sans date</translation>
    </message>
    <message>
        <source>See in Today ›</source>
        <translation>Voir dans Aujourd’hui ›</translation>
    </message>
    <message>
        <source>See in Scheduled ›</source>
        <translation>Voir dans Programmés ›</translation>
    </message>
    <message>
        <source>See in %@ ›</source>
        <translation>Voir dans %@ ›</translation>
    </message>
    <message>
        <source>See in All ›</source>
        <translation>Voir dans Tous ›</translation>
    </message>
    <message>
        <source>Alert on time</source>
        <translation>Alerte à l’heure prévue</translation>
    </message>
    <message>
        <source>Alert at %@</source>
        <translation>Alerte à %@</translation>
    </message>
    <message>
        <source>Completed %@</source>
        <translation>Terminé&#xa0;: %@</translation>
    </message>
    <message>
        <source>Low urgency</source>
        <translation>Urgence faible</translation>
    </message>
    <message>
        <source>Medium urgency</source>
        <translation>Urgence moyenne</translation>
    </message>
    <message>
        <source>High urgency</source>
        <translation>Urgence élevée</translation>
    </message>
    <message>
        <source>Low urgency because %@</source>
        <translation>Urgence faible, car %@</translation>
    </message>
    <message>
        <source>Medium urgency because %@</source>
        <translation>Urgence moyenne, car %@</translation>
    </message>
    <message>
        <source>High urgency because %@</source>
        <translation>Urgence élevée, car %@</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>Rouvrir</translation>
    </message>
    <message>
        <source>Open at the quote</source>
        <translation>Ouvrir au passage cité</translation>
    </message>
    <message>
        <source>Write a description</source>
        <translation>Ajoutez une description</translation>
    </message>
    <message>
        <source>Where it came from</source>
        <translation>Provenance</translation>
    </message>
    <message>
        <source>No list</source>
        <translation>Sans liste</translation>
    </message>
    <message>
        <source>No urgency</source>
        <translation>Sans urgence</translation>
    </message>
    <message>
        <source>Saved</source>
        <extracomment>Said after a change was stored.</extracomment>
        <translation>Enregistré</translation>
    </message>
    <message>
        <source>Delete reminder</source>
        <translation>Supprimer le rappel</translation>
    </message>
    <message>
        <source>Your reminders live here</source>
        <translation>Retrouvez vos rappels ici</translation>
    </message>
    <message>
        <source>Write what you need to do, or let pelmoset listen. When someone asks you for something in a meeting, the suggestion shows up in Suggestions as soon as the meeting ends.</source>
        <translation>Écrivez ce que vous avez à faire, ou laissez pelmoset écouter. Quand quelqu’un vous demande quelque chose en réunion, la suggestion apparaît dans Suggestions dès la fin de la réunion.</translation>
    </message>
    <message>
        <source>Create the first reminder</source>
        <translation>Créer le premier rappel</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders match this list.</source>
        <translation>
            <numerusform>%n rappel correspond à cette liste.</numerusform>
            <numerusform>%n rappels correspondent à cette liste.</numerusform>
        </translation>
    </message>
    <message>
        <source>See</source>
        <extracomment>A button: show the reminder just made.</extracomment>
        <translation>Voir</translation>
    </message>
    <message numerus="yes">
        <source>%n undated in All ›</source>
        <translation>
            <numerusform>%n sans date dans Tous ›</numerusform>
            <numerusform>%n sans date dans Tous ›</numerusform>
        </translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>The heading of the completed reminders, followed by their count.</extracomment>
        <translation>Terminés</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>À venir</translation>
    </message>
    <message numerus="yes">
        <source>%n open</source>
        <translation>
            <numerusform>%n à faire</numerusform>
            <numerusform>%n à faire</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>%n terminé</numerusform>
            <numerusform>%n terminés</numerusform>
        </translation>
    </message>
    <message>
        <source>Moved to %@</source>
        <extracomment>The place a reminder went to: a team, a list or a day.</extracomment>
        <translation>Déplacé vers %@</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded.</source>
        <translation>Vos rappels n’ont pas pu être chargés.</translation>
    </message>
    <message>
        <source>Nothing for today.</source>
        <translation>Rien pour aujourd’hui.</translation>
    </message>
    <message>
        <source>Another list already has this name.</source>
        <translation>Une autre liste porte déjà ce nom.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the list. Try again.</source>
        <translation>Impossible d’enregistrer la liste. Réessayez.</translation>
    </message>
    <message numerus="yes">
        <source>These %n items share a subject, and none of your lists fits them.</source>
        <translation>
            <numerusform>%n élément porte sur un sujet qu’aucune de vos listes ne couvre.</numerusform>
            <numerusform>Ces %n éléments portent sur un même sujet, et aucune de vos listes ne leur correspond.</numerusform>
        </translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Pas maintenant</translation>
    </message>
    <message>
        <source>Create the list</source>
        <translation>Créer la liste</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Nouvelle liste</translation>
    </message>
    <message numerus="yes">
        <source>Move the %n</source>
        <translation>
            <numerusform>Déplacer %n élément</numerusform>
            <numerusform>Déplacer les %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to the list</source>
        <translation>Déplacer dans la liste</translation>
    </message>
    <message>
        <source>Keep</source>
        <extracomment>A button: leave the reminder in the list it is in.</extracomment>
        <translation>Conserver</translation>
    </message>
    <message>
        <source>Accept</source>
        <extracomment>A button: make the suggested task a reminder.</extracomment>
        <translation>Accepter</translation>
    </message>
    <message numerus="yes">
        <source>Accept all %n</source>
        <translation>
            <numerusform>Tout accepter (%n)</numerusform>
            <numerusform>Tout accepter (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>New list: %@</source>
        <translation>Nouvelle liste&#xa0;: %@</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ignorer</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions</source>
        <translation>
            <numerusform>%n suggestion</numerusform>
            <numerusform>%n suggestions</numerusform>
        </translation>
    </message>
    <message>
        <source>No meeting</source>
        <translation>Sans réunion</translation>
    </message>
    <message>
        <source>Nothing left to review.</source>
        <translation>Plus rien à examiner.</translation>
    </message>
    <message>
        <source>pelmoset reads each meeting when it ends and suggests what it heard as your task.</source>
        <translation>pelmoset analyse chaque réunion à la fin et vous suggère les tâches qu’il y a relevées.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>“%@” completed</source>
        <translation>«&#xa0;%@&#xa0;» terminé</translation>
    </message>
    <message>
        <source>Reminder deleted</source>
        <translation>Rappel supprimé</translation>
    </message>
    <message>
        <source>Created with no date</source>
        <translation>Créé sans date</translation>
    </message>
    <message>
        <source>Created for %@</source>
        <translation>Créé pour %@</translation>
    </message>
    <message>
        <source>Accepted · in %@</source>
        <translation>Accepté · dans %@</translation>
    </message>
    <message>
        <source>Suggestion dismissed</source>
        <translation>Suggestion ignorée</translation>
    </message>
    <message>
        <source>List deleted. Its reminders stay, without a list.</source>
        <translation>Liste supprimée. Ses rappels sont conservés, sans liste.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n to %@</source>
        <translation>
            <numerusform>%n déplacé vers %@</numerusform>
            <numerusform>%n déplacés vers %@</numerusform>
        </translation>
    </message>
    <message>
        <source>Rename and change color</source>
        <translation>Renommer et changer la couleur</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Team settings</source>
        <translation>Paramètres de l’équipe</translation>
    </message>
    <message>
        <source>%@ invited you to the %@ team</source>
        <translation>%@ vous invite dans l’équipe %@</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Change color</source>
        <translation>Changer la couleur</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Invitation</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Réunions</translation>
    </message>
    <message>
        <source>Create team</source>
        <translation>Créer une équipe</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>pelmoset %1 is ready. Restart the app to use the new version.</source>
        <translation>pelmoset %1 est prêt. Redémarrez l’application pour utiliser la nouvelle version.</translation>
    </message>
    <message>
        <source>You&apos;ll see and edit the notes in the team&apos;s folders. Your notes stay yours until you put them in a folder.</source>
        <translation>Vous pourrez voir et modifier les notes des dossiers de l’équipe. Vos notes restent les vôtres tant que vous ne les placez pas dans un dossier.</translation>
    </message>
    <message>
        <source>Join the team</source>
        <translation>Rejoindre l’équipe</translation>
    </message>
    <message>
        <source>Invitation valid until %@</source>
        <translation>Invitation valable jusqu’au %@</translation>
    </message>
    <message>
        <source>Hyacinth</source>
        <extracomment>A color name</extracomment>
        <translation>Jacinthe</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>A color name</extracomment>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Gold</source>
        <extracomment>A color name</extracomment>
        <translation>Or</translation>
    </message>
    <message>
        <source>Clay</source>
        <extracomment>A color name</extracomment>
        <translation>Argile</translation>
    </message>
    <message>
        <source>Graphite</source>
        <extracomment>A color name</extracomment>
        <translation>Graphite</translation>
    </message>
    <message>
        <source>Everyone in the %@ team will see this folder.</source>
        <translation>Tous les membres de l’équipe %@ verront ce dossier.</translation>
    </message>
    <message>
        <source>Only you will see this folder.</source>
        <translation>Ce dossier ne sera visible que par vous.</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>Nom du dossier</translation>
    </message>
    <message>
        <source>Create folder</source>
        <translation>Créer le dossier</translation>
    </message>
    <message>
        <source>Edit folder</source>
        <translation>Modifier le dossier</translation>
    </message>
    <message>
        <source>Only you will see the new name and color.</source>
        <translation>Le nouveau nom et la nouvelle couleur ne seront visibles que par vous.</translation>
    </message>
    <message>
        <source>The whole team will see the new name and color.</source>
        <translation>Toute l’équipe verra le nouveau nom et la nouvelle couleur.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Edit list</source>
        <translation>Modifier la liste</translation>
    </message>
    <message>
        <source>List name</source>
        <translation>Nom de la liste</translation>
    </message>
    <message>
        <source>You&apos;ll be the team&apos;s owner and can invite people later.</source>
        <translation>Vous serez propriétaire de l’équipe et pourrez inviter des personnes plus tard.</translation>
    </message>
    <message>
        <source>Team name</source>
        <translation>Nom de l’équipe</translation>
    </message>
    <message>
        <source>Only you will see this list. pelmoset will start suggesting tasks for it.</source>
        <translation>Cette liste ne sera visible que par vous. pelmoset commencera à y suggérer des tâches.</translation>
    </message>
    <message>
        <source>Create list</source>
        <translation>Créer la liste</translation>
    </message>
    <message>
        <source>Name and color</source>
        <translation>Nom et couleur</translation>
    </message>
    <message>
        <source>Too many invitations today. Try again tomorrow.</source>
        <translation>Trop d’invitations aujourd’hui. Réessayez demain.</translation>
    </message>
    <message>
        <source>The team needs at least one owner.</source>
        <translation>L’équipe doit avoir au moins un propriétaire.</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Équipe</translation>
    </message>
    <message>
        <source>Only the owner changes the name and color.</source>
        <translation>Seul le propriétaire peut changer le nom et la couleur.</translation>
    </message>
    <message>
        <source>Invite link</source>
        <translation>Lien d’invitation</translation>
    </message>
    <message>
        <source>Whoever opens the link joins as a member. A new link turns off the current one.</source>
        <translation>Toute personne qui ouvre le lien rejoint l’équipe en tant que membre. Un nouveau lien désactive le lien actuel.</translation>
    </message>
    <message>
        <source>Generate a new link</source>
        <translation>Générer un nouveau lien</translation>
    </message>
    <message>
        <source>Leave team</source>
        <translation>Quitter l’équipe</translation>
    </message>
    <message>
        <source>You&apos;re the only owner. Hand ownership to someone or delete the team.</source>
        <translation>Vous êtes le seul propriétaire. Transférez la propriété à quelqu’un ou supprimez l’équipe.</translation>
    </message>
    <message>
        <source>Delete team</source>
        <translation>Supprimer l’équipe</translation>
    </message>
    <message>
        <source>Deletes the team, its folders and their notes for everyone. Notes without a folder go to each person&apos;s Personal.</source>
        <translation>Supprime l’équipe, ses dossiers et leurs notes pour tout le monde. Les notes sans dossier vont dans l’équipe Personnel de chacun.</translation>
    </message>
    <message>
        <source>People</source>
        <translation>Membres</translation>
    </message>
    <message>
        <source>ana@example.com, bia@example.com</source>
        <extracomment>Example addresses in the invitation field: keep the form; the names may be local ones.</extracomment>
        <translation>camille@example.com, lucas@example.com</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Inviter</translation>
    </message>
    <message>
        <source>Type one or more emails, separated by commas.</source>
        <translation>Saisissez une ou plusieurs adresses e-mail, séparées par des virgules.</translation>
    </message>
    <message>
        <source>Only the owner invites and changes roles.</source>
        <translation>Seul le propriétaire peut inviter et changer les rôles.</translation>
    </message>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n membre</numerusform>
            <numerusform>%n membres</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n dossier</numerusform>
            <numerusform>%n dossiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete the %@ team? Its folders and their notes are deleted. Each person&apos;s notes without a folder go to their Personal.</source>
        <translation>Supprimer l’équipe %@&#xa0;? Ses dossiers et leurs notes seront supprimés. Les notes sans dossier de chaque personne iront dans son équipe Personnel.</translation>
    </message>
    <message>
        <source>%@ (you)</source>
        <translation>%@ (vous)</translation>
    </message>
    <message>
        <source>Owner</source>
        <extracomment>A person&apos;s role in a team.</extracomment>
        <translation>Propriétaire</translation>
    </message>
    <message>
        <source>Member</source>
        <translation>Membre</translation>
    </message>
    <message>
        <source>Remove from team</source>
        <translation>Retirer de l’équipe</translation>
    </message>
    <message>
        <source>Pending · until %@</source>
        <translation>En attente · jusqu’au %@</translation>
    </message>
    <message>
        <source>Pending</source>
        <extracomment>An invitation not answered yet.</extracomment>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Renvoyer</translation>
    </message>
    <message>
        <source>Cancel invitation</source>
        <translation>Annuler l’invitation</translation>
    </message>
    <message numerus="yes">
        <source>Personal · %n notes</source>
        <translation>
            <numerusform>Personnel · %n note</numerusform>
            <numerusform>Personnel · %n notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %1 · %n notes</source>
        <extracomment>%1 is the count of people (&quot;2 people&quot;, &quot;1 person&quot;); the plural form is of the notes.</extracomment>
        <translation>
            <numerusform>Équipe · %1 · %n note</numerusform>
            <numerusform>Équipe · %1 · %n notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %n notes</source>
        <translation>
            <numerusform>Équipe · %n note</numerusform>
            <numerusform>Équipe · %n notes</numerusform>
        </translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in: this computer has no system keychain to keep your sign-in. Install and start one that offers the Secret Service, such as GNOME Keyring or KeePassXC, then try again.</source>
        <translation>Connexion impossible : cet ordinateur n’a pas de trousseau système pour garder votre connexion. Installez et lancez un trousseau qui offre le Secret Service, comme GNOME Keyring ou KeePassXC, puis réessayez.</translation>
    </message>
    <message>
        <source>A note isn&apos;t being saved</source>
        <translation>Une note n’est pas enregistrée</translation>
    </message>
    <message>
        <source>Your notes&apos; file was damaged</source>
        <translation>Le fichier de vos notes était endommagé</translation>
    </message>
    <message>
        <source>The disk is full, so “%1” isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>Le disque est plein : « %1 » n’est donc pas enregistrée. Libérez de l’espace et laissez pelmoset ouvert : il enregistre ce qu’il garde dès qu’il y a de la place.</translation>
    </message>
    <message>
        <source>“%1” isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>« %1 » n’est pas enregistrée : pelmoset ne peut pas écrire dans son stockage. Laissez pelmoset ouvert, sinon ce qu’il garde de cette note sera perdu.</translation>
    </message>
    <message>
        <source>pelmoset made a new one and copied into it what could still be read of the notes and audio not yet sent; your synced notes come back from the server. The damaged file was kept at %1</source>
        <translation>pelmoset en a créé un nouveau et y a copié ce qui pouvait encore être lu des notes et de l’audio pas encore envoyés ; vos notes synchronisées reviennent du serveur. Le fichier endommagé a été conservé ici : %1</translation>
    </message>
    <message>
        <source>The disk is full, so this note isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>Le disque est plein : cette note n’est donc pas enregistrée. Libérez de l’espace et laissez pelmoset ouvert : il enregistre ce qu’il garde dès qu’il y a de la place.</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Cette note n’est pas enregistrée : pelmoset ne peut pas écrire dans son stockage. Laissez pelmoset ouvert, sinon ce qu’il garde de cette note sera perdu.</translation>
    </message>
    <message>
        <source>Your notes need a newer pelmoset</source>
        <translation>Vos notes nécessitent un pelmoset plus récent</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t open your notes</source>
        <translation>pelmoset ne peut pas ouvrir vos notes</translation>
    </message>
    <message>
        <source>They were saved by a newer version of pelmoset. Install that version to open them; this one leaves them as they are.</source>
        <translation>Elles ont été enregistrées par une version plus récente de pelmoset. Installez cette version pour les ouvrir ; celle-ci les laisse telles quelles.</translation>
    </message>
    <message>
        <source>The file they are kept in isn&apos;t readable. Keep a copy of it before you do anything else with it.</source>
        <translation>Le fichier qui les contient est illisible. Gardez-en une copie avant d’en faire quoi que ce soit d’autre.</translation>
    </message>
    <message>
        <source>The disk is full. Free some space, then open pelmoset again.</source>
        <translation>Le disque est plein. Libérez de l’espace, puis rouvrez pelmoset.</translation>
    </message>
    <message>
        <source>The file or its folder can&apos;t be opened, or another pelmoset is using it. Check that the folder exists and can be written, then open pelmoset again.</source>
        <translation>Le fichier ou son dossier ne peut pas être ouvert, ou un autre pelmoset l’utilise. Vérifiez que le dossier existe et qu’on peut y écrire, puis rouvrez pelmoset.</translation>
    </message>
    <message>
        <source>Open pelmoset again; if this stays, keep a copy of the file.</source>
        <translation>Rouvrez pelmoset ; si cela persiste, gardez une copie du fichier.</translation>
    </message>
    <message>
        <source>Nothing was changed or deleted. Your notes are in %1</source>
        <translation>Rien n’a été modifié ni supprimé. Vos notes se trouvent dans %1</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>Quitter sans enregistrer ?</translation>
    </message>
    <message>
        <source>A note couldn&apos;t be saved. What pelmoset still holds of it is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>Une note n’a pas pu être enregistrée. Ce que pelmoset en garde encore sera perdu s’il quitte maintenant ; laissez-le ouvert jusqu’à ce qu’il y ait de la place sur le disque ou que le stockage fonctionne à nouveau.</translation>
    </message>
    <message>
        <source>Some notes couldn&apos;t be saved. What pelmoset still holds of them is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>Certaines notes n’ont pas pu être enregistrées. Ce que pelmoset en garde encore sera perdu s’il quitte maintenant ; laissez-le ouvert jusqu’à ce qu’il y ait de la place sur le disque ou que le stockage fonctionne à nouveau.</translation>
    </message>
    <message>
        <source>Quit anyway</source>
        <translation>Quitter quand même</translation>
    </message>
    <message>
        <source>Keep pelmoset open</source>
        <translation>Laisser pelmoset ouvert</translation>
    </message>
    <message>
        <source>Quit pelmoset</source>
        <translation>Quitter pelmoset</translation>
    </message>
    <message>
        <source>pelmoset quits once the recording has stopped and its notes are saved.</source>
        <translation>pelmoset quitte dès que l’enregistrement est arrêté et ses notes enregistrées.</translation>
    </message>
    <message>
        <source>About pelmoset</source>
        <extracomment>The About window&apos;s title: the product name, kept as it is.</extracomment>
        <translation>À propos de pelmoset</translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>The About window: this build&apos;s version number.</extracomment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Polices</translation>
    </message>
    <message>
        <source>Libraries</source>
        <translation>Bibliothèques</translation>
    </message>
    <message>
        <source>Settings…</source>
        <extracomment>The application menu: opens the account page, where the settings are.</extracomment>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>Close Window</source>
        <extracomment>The File menu: hides the main window into the tray, or quits where there is no tray.</extracomment>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Find in note</source>
        <extracomment>The note&apos;s find bar: what to look for.</extracomment>
        <translation>Rechercher dans la note</translation>
    </message>
    <message>
        <source>Previous match</source>
        <extracomment>The note&apos;s find bar: go to the previous match.</extracomment>
        <translation>Résultat précédent</translation>
    </message>
    <message>
        <source>Next match</source>
        <extracomment>The note&apos;s find bar: go to the next match.</extracomment>
        <translation>Résultat suivant</translation>
    </message>
    <message>
        <source>No matches</source>
        <extracomment>The note&apos;s find bar: the query is nowhere in the note.</extracomment>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The note&apos;s find bar: the current match and how many there are (&quot;2 of 5&quot;).</extracomment>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>The recording stopped when pelmoset quit unexpectedly. The note keeps what was recorded until then.</source>
        <translation>L’enregistrement s’est arrêté quand pelmoset a quitté de façon inattendue. La note garde ce qui a été enregistré jusque-là.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update pelmoset with your system&apos;s package manager to continue.</source>
        <translation>Cette version de l’application n’envoie plus les notes. Mettez pelmoset à jour avec le gestionnaire de paquets du système pour continuer.</translation>
    </message>
    <message>
        <source>The disk is full, so some of your notes from pelmoset aren&apos;t stored here. Free some space and keep pelmoset open: they are stored once there is room.</source>
        <translation>Le disque est plein : certaines de vos notes de pelmoset ne sont donc pas enregistrées ici. Libérez de l’espace et laissez pelmoset ouvert : elles sont enregistrées dès qu’il y a de la place.</translation>
    </message>
    <message>
        <source>Your notes&apos; file was set aside</source>
        <translation>Le fichier de vos notes a été mis de côté</translation>
    </message>
    <message>
        <source>pelmoset started again with a new file, and your synced notes come back from the server. Notes and changes not yet sent to the server are only in the file set aside, kept at %1</source>
        <translation>pelmoset a redémarré avec un nouveau fichier, et vos notes synchronisées reviennent du serveur. Les notes et modifications pas encore envoyées au serveur ne sont que dans le fichier mis de côté, conservé à %1</translation>
    </message>
    <message>
        <source>Not recording</source>
        <translation>Aucun enregistrement</translation>
    </message>
    <message>
        <source>Recording for less than a minute</source>
        <translation>Enregistrement depuis moins d’une minute</translation>
    </message>
    <message>
        <source>Recording for %1 min</source>
        <translation>Enregistrement depuis %1 min</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: the file pelmoset keeps your notes in was replaced or moved while pelmoset was open. Put the file back and keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Cette note n’est pas enregistrée : le fichier où pelmoset garde vos notes a été remplacé ou déplacé pendant que pelmoset était ouvert. Remettez le fichier en place et gardez pelmoset ouvert, sinon ce qu’il garde de cette note sera perdu.</translation>
    </message>
    <message>
        <source>pelmoset can set this file aside, under a new name beside it, and start again with your notes from the server. Notes and changes not yet sent to the server are only in this file: the new one won&apos;t have them.</source>
        <translation>pelmoset peut mettre ce fichier de côté, sous un nouveau nom à côté, et recommencer avec vos notes du serveur. Les notes et modifications pas encore envoyées au serveur ne sont que dans ce fichier : le nouveau ne les aura pas.</translation>
    </message>
    <message>
        <source>pelmoset couldn&apos;t set the file aside. Nothing was changed.</source>
        <translation>pelmoset n’a pas pu mettre le fichier de côté. Rien n’a été modifié.</translation>
    </message>
    <message>
        <source>Set It Aside and Start Again</source>
        <translation>Mettre de côté et recommencer</translation>
    </message>
</context>
<context>
    <name>tessaline::MarkdownTextView</name>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Spelling and Grammar</source>
        <translation>Orthographe et grammaire</translation>
    </message>
    <message>
        <source>Check Spelling While Typing</source>
        <translation>Vérifier l’orthographe lors de la frappe</translation>
    </message>
    <message>
        <source>Check Grammar With Spelling</source>
        <translation>Vérifier la grammaire avec l’orthographe</translation>
    </message>
    <message>
        <source>Correct Spelling Automatically</source>
        <translation>Corriger l’orthographe automatiquement</translation>
    </message>
    <message>
        <source>Smart Quotes</source>
        <translation>Guillemets typographiques</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Déposer</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annuler %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir %1</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Pelmoset</name>
    <message>
        <source>No connection to the server. Try again.</source>
        <translation>Keine Verbindung zum Server. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>That didn&apos;t work. Try again.</source>
        <translation>Das hat nicht geklappt. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>The notes of the %@ team on this computer haven&apos;t synced yet. Wait and try again.</source>
        <translation>Die Notizen des Teams „%@“ auf diesem Computer sind noch nicht synchronisiert. Bitte kurz warten und erneut versuchen.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Computer permissions</source>
        <translation>Systemberechtigungen</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Abmelden</translation>
    </message>
    <message numerus="yes">
        <source>%n notes only you can see are deleted.</source>
        <translation>
            <numerusform>%n nur für dich sichtbare Notiz wird gelöscht.</numerusform>
            <numerusform>%n nur für dich sichtbare Notizen werden gelöscht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %@ team is deleted, with %n notes.</source>
        <translation>
            <numerusform>Das Team „%@“ wird mit %n Notiz gelöscht.</numerusform>
            <numerusform>Das Team „%@“ wird mit %n Notizen gelöscht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes stay in the %@ team, with your name.</source>
        <translation>
            <numerusform>%n Notiz bleibt mit deinem Namen im Team „%@“.</numerusform>
            <numerusform>%n Notizen bleiben mit deinem Namen im Team „%@“.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes on this computer haven&apos;t synced yet.</source>
        <translation>
            <numerusform>%n Notiz auf diesem Computer ist noch nicht synchronisiert.</numerusform>
            <numerusform>%n Notizen auf diesem Computer sind noch nicht synchronisiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ team. Hand its ownership to someone else before deleting the account.</source>
        <translation>Außer dir hat das Team „%@“ keinen Inhaber. Übertrage die Inhaberschaft an jemand anderen, bevor du das Konto löschst.</translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ teams. Hand their ownership to someone else before deleting the account.</source>
        <translation>Außer dir haben die Teams %@ keinen Inhaber. Übertrage die Inhaberschaft an jemand anderen, bevor du das Konto löschst.</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>When a computer was last used.</extracomment>
        <translation>gerade eben</translation>
    </message>
    <message>
        <source>account.recording.title</source>
        <extracomment>The title of the account page&apos;s recording section. Not English text: the English interface shows &quot;Recording&quot;.</extracomment>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>%@ · in use now</source>
        <translation>%@ · gerade aktiv</translation>
    </message>
    <message>
        <source>%@ · used %@</source>
        <translation>%@ · zuletzt verwendet: %@</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Dein Name</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation>Verbundene Geräte</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Same as the system</source>
        <translation>Wie im System</translation>
    </message>
    <message>
        <source>The new language shows up when you open pelmoset again.</source>
        <translation>Die neue Sprache gilt ab dem nächsten Start von pelmoset.</translation>
    </message>
    <message>
        <source>Show the marker when pelmoset is in the background</source>
        <translation>Markierung anzeigen, wenn pelmoset im Hintergrund läuft</translation>
    </message>
    <message>
        <source>Alert me when a call starts</source>
        <translation>Bei Beginn eines Anrufs benachrichtigen</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Bei der Anmeldung öffnen</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>Erinnerungen</translation>
    </message>
    <message>
        <source>Remind me of reminders without a time at</source>
        <translation>Erinnerungen ohne Uhrzeit melden um</translation>
    </message>
    <message>
        <source>Notify me when a meeting&apos;s suggestions arrive</source>
        <translation>Benachrichtigen, wenn Vorschläge aus einem Meeting eintreffen</translation>
    </message>
    <message>
        <source>A reminder with a time rings at that time. Suggestions notify once per meeting, only when there are some.</source>
        <translation>Eine Erinnerung mit Uhrzeit meldet sich zu dieser Uhrzeit. Für Vorschläge gibt es eine Benachrichtigung pro Meeting, und nur, wenn es welche gibt.</translation>
    </message>
    <message>
        <source>Sign out of the account</source>
        <translation>Vom Konto abmelden</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Konto löschen</translation>
    </message>
    <message>
        <source>Deletes your Personal team and its notes. Notes in teams with other people stay in those teams.</source>
        <translation>Löscht dein Team „Persönlich“ und seine Notizen. Notizen in Teams mit anderen Personen bleiben in diesen Teams.</translation>
    </message>
    <message>
        <source>This computer</source>
        <translation>Dieser Computer</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Disconnect %@?</source>
        <translation>%@ trennen?</translation>
    </message>
    <message>
        <source>It leaves your account. If it&apos;s recording, the recording stops.</source>
        <translation>Das Gerät wird von deinem Konto getrennt. Eine laufende Aufnahme wird beendet.</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>Konto löschen?</translation>
    </message>
    <message>
        <source>Hand over your teams first</source>
        <translation>Zuerst deine Teams übergeben</translation>
    </message>
    <message>
        <source>Sign out of your account?</source>
        <translation>Vom Konto abmelden?</translation>
    </message>
    <message>
        <source>Your notes stay on this computer and sync when you sign in again.</source>
        <translation>Deine Notizen bleiben auf diesem Computer und werden bei der nächsten Anmeldung synchronisiert.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in with this account. Try again or use another account.</source>
        <translation>Anmeldung mit diesem Konto nicht möglich. Bitte erneut versuchen oder ein anderes Konto verwenden.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in. The window was closed before the end. Try again.</source>
        <translation>Anmeldung fehlgeschlagen. Das Fenster wurde vor dem Abschluss geschlossen. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>Sign in to pelmoset</source>
        <translation>Bei pelmoset anmelden</translation>
    </message>
    <message>
        <source>Your notes stay in your account and open on any computer.</source>
        <translation>Deine Notizen bleiben in deinem Konto und lassen sich auf jedem Computer öffnen.</translation>
    </message>
    <message>
        <source>Sign in with the browser</source>
        <translation>Im Browser anmelden</translation>
    </message>
    <message>
        <source>You choose Google or Apple on the pelmoset website.</source>
        <translation>Auf der pelmoset-Website wählst du Google oder Apple.</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Anmeldung läuft …</translation>
    </message>
    <message>
        <source>Continue in the browser</source>
        <translation>Im Browser fortfahren</translation>
    </message>
    <message>
        <source>We opened the pelmoset website. Sign in with Google or Apple, and pelmoset comes back on its own.</source>
        <translation>Die pelmoset-Website wurde geöffnet. Melde dich mit Google oder Apple an, danach kehrt pelmoset von selbst zurück.</translation>
    </message>
    <message>
        <source>Waiting for you to sign in through the browser…</source>
        <translation>Warten auf die Anmeldung im Browser …</translation>
    </message>
    <message>
        <source>Reopen the page</source>
        <translation>Seite erneut öffnen</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Sign in as %1?</source>
        <translation>Als %1 anmelden?</translation>
    </message>
    <message>
        <source>%1&apos;s account. If you didn&apos;t just ask to sign in on the website, cancel.</source>
        <translation>Konto von %1. Wenn du die Anmeldung nicht gerade auf der Website angefordert hast, wähle „Abbrechen“.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note</source>
        <translation>Notiz konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>This computer was disconnected</source>
        <translation>Dieser Computer wurde getrennt</translation>
    </message>
    <message>
        <source>The account was deleted</source>
        <translation>Das Konto wurde gelöscht</translation>
    </message>
    <message>
        <source>This invitation expired</source>
        <translation>Diese Einladung ist abgelaufen</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the invitation</source>
        <translation>Einladung konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the folder</source>
        <translation>Ordner konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>The note is still being recorded.</source>
        <translation>Für diese Notiz läuft noch die Aufnahme.</translation>
    </message>
    <message>
        <source>Only whoever recorded it or a team owner can delete this note.</source>
        <translation>Nur wer die Notiz aufgenommen hat oder ein Inhaber des Teams kann sie löschen.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note. Try again.</source>
        <translation>Notiz konnte nicht gelöscht werden. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>The disconnection was made on another device. Your notes stay here and sync when you sign in again.</source>
        <translation>Die Trennung erfolgte auf einem anderen Gerät. Deine Notizen bleiben hier und werden bei der nächsten Anmeldung synchronisiert.</translation>
    </message>
    <message>
        <source>The account was deleted on another device. The notes on this computer were deleted too.</source>
        <translation>Das Konto wurde auf einem anderen Gerät gelöscht. Die Notizen auf diesem Computer wurden ebenfalls gelöscht.</translation>
    </message>
    <message>
        <source>Ask whoever invited you for a new invitation.</source>
        <translation>Frag die Person, die dich eingeladen hat, nach einer neuen Einladung.</translation>
    </message>
    <message>
        <source>Check your connection and open the link again.</source>
        <translation>Bitte Verbindung prüfen und den Link erneut öffnen.</translation>
    </message>
    <message>
        <source>Check your connection and try again.</source>
        <translation>Bitte Verbindung prüfen und erneut versuchen.</translation>
    </message>
    <message>
        <source>pelmoset</source>
        <extracomment>The application menu: the product name, kept as it is.</extracomment>
        <translation>pelmoset</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen …</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>New note</source>
        <translation>Neue Notiz</translation>
    </message>
    <message numerus="yes">
        <source>It&apos;s only been %n minute(s). If the meeting isn&apos;t over, keep recording.</source>
        <translation>
            <numerusform>Die Aufnahme läuft erst seit %n Minute. Falls das Meeting noch nicht vorbei ist, einfach weiter aufnehmen.</numerusform>
            <numerusform>Die Aufnahme läuft erst seit %n Minuten. Falls das Meeting noch nicht vorbei ist, einfach weiter aufnehmen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop recording?</source>
        <translation>Aufnahme beenden?</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Keep recording</source>
        <translation>Weiter aufnehmen</translation>
    </message>
    <message>
        <source>Delete the %1 folder?</source>
        <translation>Ordner „%1“ löschen?</translation>
    </message>
    <message>
        <source>The notes stay in the team, without a folder. Each note stays visible only to whoever recorded it.</source>
        <translation>Die Notizen bleiben ohne Ordner im Team. Jede Notiz ist dann nur für die Person sichtbar, die sie aufgenommen hat.</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Ordner löschen</translation>
    </message>
    <message>
        <source>Delete this note?</source>
        <translation>Diese Notiz löschen?</translation>
    </message>
    <message>
        <source>It&apos;s deleted for everyone in the team, with the audio and the transcript.</source>
        <translation>Die Notiz wird samt Audio und Transkript für alle im Team gelöscht.</translation>
    </message>
    <message>
        <source>It&apos;s deleted with the audio and the transcript.</source>
        <translation>Die Notiz wird samt Audio und Transkript gelöscht.</translation>
    </message>
    <message>
        <source>Delete note</source>
        <translation>Notiz löschen</translation>
    </message>
    <message>
        <source>Personal</source>
        <comment>The name of the personal team</comment>
        <translation>Persönlich</translation>
    </message>
    <message>
        <source>You</source>
        <extracomment>A transcript&apos;s speakers: you, then the other side of the call.</extracomment>
        <translation>Du</translation>
    </message>
    <message>
        <source>%@ · %@</source>
        <comment>A reminder notice&apos;s body: the day and time, then the team.</comment>
        <translation>%@ · %@</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n Notiz</numerusform>
            <numerusform>%n Notizen</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Kein Ordner</translation>
    </message>
    <message>
        <source>No folder, only who recorded it</source>
        <translation>Kein Ordner, nur für die aufnehmende Person</translation>
    </message>
    <message>
        <source>No folder, only you</source>
        <translation>Kein Ordner, nur für dich</translation>
    </message>
    <message>
        <source>Another team</source>
        <translation>Anderes Team</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Your session ended. Your notes stay here and are sent when you sign in again.</source>
        <translation>Deine Sitzung ist abgelaufen. Deine Notizen bleiben hier und werden bei der nächsten Anmeldung übertragen.</translation>
    </message>
    <message>
        <source>Your notes could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Deine Notizen konnten nicht von pelmoset geladen werden. Die App versucht es jede Minute erneut.</translation>
    </message>
    <message>
        <source>Your folders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Deine Ordner konnten nicht von pelmoset geladen werden. Die App versucht es jede Minute erneut.</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Deine Erinnerungen konnten nicht von pelmoset geladen werden. Die App versucht es jede Minute erneut.</translation>
    </message>
    <message>
        <source>No connection to pelmoset. Recording continues and the note is sent later.</source>
        <translation>Keine Verbindung zu pelmoset. Die Aufnahme läuft weiter, die Notiz wird später übertragen.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update the app to continue.</source>
        <translation>Diese App-Version kann keine Notizen mehr übertragen. Bitte die App aktualisieren, um fortzufahren.</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>A button: install the new version of the application.</extracomment>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Good morning</source>
        <translation>Guten Morgen</translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <translation>Guten Tag</translation>
    </message>
    <message>
        <source>Good evening</source>
        <translation>Guten Abend</translation>
    </message>
    <message>
        <source>Good morning, %@</source>
        <translation>Guten Morgen, %@</translation>
    </message>
    <message>
        <source>Good afternoon, %@</source>
        <translation>Guten Tag, %@</translation>
    </message>
    <message>
        <source>Good evening, %@</source>
        <translation>Guten Abend, %@</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders</source>
        <translation>
            <numerusform>%n Erinnerung</numerusform>
            <numerusform>%n Erinnerungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n overdue</source>
        <translation>
            <numerusform>%n überfällig</numerusform>
            <numerusform>%n überfällig</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n this week</source>
        <translation>
            <numerusform>%n diese Woche</numerusform>
            <numerusform>%n diese Woche</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n meetings</source>
        <translation>
            <numerusform>%n Meeting</numerusform>
            <numerusform>%n Meetings</numerusform>
        </translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>Geplant</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Vorschläge</translation>
    </message>
    <message>
        <source>suggested</source>
        <extracomment>Where a list&apos;s count of open reminders stands, for the list of suggestions.</extracomment>
        <translation>vorgeschlagen</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>Persönlich</translation>
    </message>
    <message>
        <source>only you</source>
        <extracomment>Where a note is filed: only you can see it.</extracomment>
        <translation>nur für dich</translation>
    </message>
    <message>
        <source>Latest notes</source>
        <translation>Neueste Notizen</translation>
    </message>
    <message numerus="yes">
        <source>%n notes · %@</source>
        <translation>
            <numerusform>%n Notiz · %@</numerusform>
            <numerusform>%n Notizen · %@</numerusform>
        </translation>
    </message>
    <message>
        <source>Pending reminders</source>
        <translation>Offene Erinnerungen</translation>
    </message>
    <message>
        <source>No notes in this folder. Create a note here or pick this folder in a note.</source>
        <translation>Keine Notizen in diesem Ordner. Hier eine Notiz erstellen oder diesen Ordner in einer Notiz auswählen.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Searches the titles and notes you can see.</source>
        <translation>Durchsucht alle für dich sichtbaren Titel und Notizen.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>Nichts gefunden.</translation>
    </message>
    <message>
        <source>New note in</source>
        <translation>Neue Notiz in</translation>
    </message>
    <message>
        <source>No notes yet</source>
        <translation>Noch keine Notizen</translation>
    </message>
    <message>
        <source>Loading your notes…</source>
        <translation>Notizen werden geladen …</translation>
    </message>
    <message>
        <source>Your notes could not be loaded.</source>
        <translation>Deine Notizen konnten nicht geladen werden.</translation>
    </message>
    <message>
        <source>When the meeting starts, create a new note.</source>
        <translation>Zu Beginn des Meetings einfach eine neue Notiz erstellen.</translation>
    </message>
    <message>
        <source>Open note</source>
        <translation>Notiz öffnen</translation>
    </message>
    <message>
        <source>Delete note…</source>
        <translation>Notiz löschen …</translation>
    </message>
    <message>
        <source>%1 edited this note while you were writing. This is the version that was saved.</source>
        <translation>%1 hat diese Notiz bearbeitet, während du geschrieben hast. Das ist die gespeicherte Version.</translation>
    </message>
    <message>
        <source>Someone else edited this note while you were writing. This is the version that was saved.</source>
        <translation>Jemand anderes hat diese Notiz bearbeitet, während du geschrieben hast. Das ist die gespeicherte Version.</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Resumed · </source>
        <extracomment>Followed by the time the recording resumed.</extracomment>
        <translation>Fortgesetzt · </translation>
    </message>
    <message>
        <source>AI title</source>
        <translation>KI-Titel</translation>
    </message>
    <message>
        <source>Writing the note…</source>
        <translation>Notiz wird geschrieben …</translation>
    </message>
    <message>
        <source>Review</source>
        <extracomment>A button: look through the meeting&apos;s suggested tasks.</extracomment>
        <translation>Prüfen</translation>
    </message>
    <message numerus="yes">
        <source>pelmoset heard %n tasks for you in this meeting.</source>
        <translation>
            <numerusform>pelmoset hat in diesem Meeting %n Aufgabe für dich erkannt.</numerusform>
            <numerusform>pelmoset hat in diesem Meeting %n Aufgaben für dich erkannt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Write your notes</source>
        <translation>Eigene Notizen schreiben</translation>
    </message>
    <message>
        <source>Loading the transcript…</source>
        <translation>Transkript wird geladen …</translation>
    </message>
    <message>
        <source>No connection. Open the note again when the connection is back.</source>
        <translation>Keine Verbindung. Bitte die Notiz erneut öffnen, sobald die Verbindung wieder besteht.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the transcript.</source>
        <translation>Transkript konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Copy note</source>
        <translation>Notiz kopieren</translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>The title of a reminder.</extracomment>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Couldn&apos;t continue the recording. Check your connection and try again.</source>
        <translation>Aufnahme konnte nicht fortgesetzt werden. Bitte Verbindung prüfen und erneut versuchen.</translation>
    </message>
    <message>
        <source>Note</source>
        <comment>The tab with the note the AI wrote</comment>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>My notes</source>
        <translation>Meine Notizen</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transkript</translation>
    </message>
    <message>
        <source>Nothing was said in this meeting</source>
        <translation>In diesem Meeting wurde nichts gesagt</translation>
    </message>
    <message>
        <source>Couldn&apos;t write the notes.</source>
        <translation>Notiz konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Edited by %1</source>
        <translation>Bearbeitet von %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t try again right now. Try in a moment.</source>
        <translation>Ein neuer Versuch ist gerade nicht möglich. Bitte gleich noch einmal versuchen.</translation>
    </message>
    <message>
        <source>No connection. Try again in a moment.</source>
        <translation>Keine Verbindung. Bitte gleich noch einmal versuchen.</translation>
    </message>
    <message>
        <source>Remove from the folder?</source>
        <translation>Aus dem Ordner entfernen?</translation>
    </message>
    <message>
        <source>You&apos;ll stop seeing this note.</source>
        <translation>Du siehst diese Notiz dann nicht mehr.</translation>
    </message>
    <message>
        <source>Remove from folder</source>
        <translation>Aus Ordner entfernen</translation>
    </message>
    <message>
        <source>Continue recording</source>
        <translation>Aufnahme fortsetzen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>You can copy the note once it&apos;s written.</source>
        <translation>Die Notiz kann kopiert werden, sobald sie geschrieben ist.</translation>
    </message>
    <message>
        <source>Them</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>A notice&apos;s kind, over its text: a call started.</extracomment>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>Recording stopped</source>
        <translation>Aufnahme beendet</translation>
    </message>
    <message>
        <source>Snooze</source>
        <extracomment>A button: show the notice again later.</extracomment>
        <translation>Später</translation>
    </message>
    <message>
        <source>Call on %@. Record the meeting?</source>
        <translation>Anruf in %@. Meeting aufnehmen?</translation>
    </message>
    <message>
        <source>We stopped recording after 15 minutes without sound.</source>
        <translation>Die Aufnahme wurde nach 15 Minuten ohne Ton beendet.</translation>
    </message>
    <message>
        <source>We stopped recording because the call ended.</source>
        <translation>Die Aufnahme wurde beendet, weil der Anruf vorbei ist.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln suggestions for you</source>
        <translation>
            <numerusform>%Ln Vorschlag für dich</numerusform>
            <numerusform>%Ln Vorschläge für dich</numerusform>
        </translation>
    </message>
    <message>
        <source>From %@.</source>
        <translation>Aus %@.</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln meetings.</source>
        <translation>
            <numerusform>Aus %Ln Meeting.</numerusform>
            <numerusform>Aus %Ln Meetings.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record</source>
        <extracomment>A notice&apos;s button: start recording the call.</extracomment>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Complete</source>
        <extracomment>A button: mark the reminder done.</extracomment>
        <translation>Abhaken</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Alle ansehen</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Überfällig</translation>
    </message>
    <message>
        <source>All caught up for today</source>
        <translation>Für heute alles erledigt</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders tomorrow. See them in Scheduled.</source>
        <translation>
            <numerusform>%n Erinnerung für morgen, zu finden unter „Geplant“.</numerusform>
            <numerusform>%n Erinnerungen für morgen, zu finden unter „Geplant“.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing with a date.</source>
        <translation>Nichts mit Datum.</translation>
    </message>
    <message>
        <source>No open reminders.</source>
        <translation>Keine offenen Erinnerungen.</translation>
    </message>
    <message>
        <source>Date…</source>
        <extracomment>A button: choose a due date.</extracomment>
        <translation>Datum …</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions to review</source>
        <translation>
            <numerusform>%n Vorschlag zu prüfen</numerusform>
            <numerusform>%n Vorschläge zu prüfen</numerusform>
        </translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Sign in to see your reminders</source>
        <translation>Zum Anzeigen der Erinnerungen anmelden</translation>
    </message>
    <message>
        <source>Your lists and notes show up here after you sign in.</source>
        <translation>Nach der Anmeldung erscheinen hier deine Listen und Notizen.</translation>
    </message>
    <message>
        <source>New reminder</source>
        <translation>Neue Erinnerung</translation>
    </message>
    <message>
        <source>Open pelmoset</source>
        <translation>pelmoset öffnen</translation>
    </message>
    <message>
        <source>Return to save</source>
        <translation>Eingabetaste zum Speichern</translation>
    </message>
    <message>
        <source>Recent meetings</source>
        <translation>Letzte Meetings</translation>
    </message>
    <message>
        <source>15 minutes</source>
        <extracomment>How long to snooze a notice.</extracomment>
        <translation>15 Minuten</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the name. Check your connection and try again.</source>
        <translation>Name konnte nicht gespeichert werden. Bitte Verbindung prüfen und erneut versuchen.</translation>
    </message>
    <message>
        <source>Step 1 of 2</source>
        <translation>Schritt 1 von 2</translation>
    </message>
    <message>
        <source>What&apos;s your name?</source>
        <translation>Wie heißt du?</translation>
    </message>
    <message>
        <source>It appears on your notes and to the people in your teams.</source>
        <translation>Der Name erscheint in deinen Notizen und ist für die Personen in deinen Teams sichtbar.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>We created your Personal team. Only you see what&apos;s in it.</source>
        <translation>Dein Team „Persönlich“ ist angelegt. Nur du siehst, was darin ist.</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Wird gespeichert …</translation>
    </message>
    <message>
        <source>Couldn&apos;t ask for the permission. Try again.</source>
        <translation>Berechtigung konnte nicht angefragt werden. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>Allow the microphone and the app audio to start.</source>
        <translation>Zum Starten Zugriff auf Mikrofon und App-Audio erlauben.</translation>
    </message>
    <message>
        <source>Access was denied. Turn it on in Settings.</source>
        <translation>Der Zugriff wurde verweigert. Bitte in den Einstellungen aktivieren.</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>To transcribe what you say.</source>
        <translation>Um zu transkribieren, was du sagst.</translation>
    </message>
    <message>
        <source>App audio</source>
        <translation>App-Audio</translation>
    </message>
    <message>
        <source>To transcribe who&apos;s on the other side: Zoom, Meet, Teams, Slack.</source>
        <translation>Um die Gegenseite zu transkribieren: Zoom, Meet, Teams, Slack.</translation>
    </message>
    <message>
        <source>pelmoset records your microphone and the meeting app&apos;s audio, right from the computer.</source>
        <translation>pelmoset nimmt dein Mikrofon und den Ton der Meeting-App direkt auf dem Computer auf.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Erlaubt</translation>
    </message>
    <message>
        <source>Step 2 of 2</source>
        <translation>Schritt 2 von 2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Do this later</source>
        <translation>Später erledigen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Allow</source>
        <extracomment>A button: grant the application access to this audio.</extracomment>
        <translation>Erlauben</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the microphone. Your voice isn&apos;t being recorded.</source>
        <translation>pelmoset kann nicht auf das Mikrofon zugreifen. Deine Stimme wird nicht aufgenommen.</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the apps&apos; audio. The other people aren&apos;t being recorded.</source>
        <translation>pelmoset kann nicht auf das App-Audio zugreifen. Die anderen Teilnehmenden werden nicht aufgenommen.</translation>
    </message>
    <message>
        <source>The live transcript stopped. Recording continues and the full transcript arrives later.</source>
        <translation>Das Live-Transkript wurde unterbrochen. Die Aufnahme läuft weiter, das vollständige Transkript folgt später.</translation>
    </message>
    <message>
        <source>Automatic (computer default)</source>
        <translation>Automatisch (Standard des Computers)</translation>
    </message>
    <message>
        <source>The change applies from now on. What was already recorded stays as it is.</source>
        <translation>Die Änderung gilt ab sofort. Bereits Aufgenommenes bleibt unverändert.</translation>
    </message>
    <message>
        <source>Open the recording</source>
        <translation>Aufnahme öffnen</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Hört zu …</translation>
    </message>
    <message>
        <source>Show transcript</source>
        <translation>Transkript einblenden</translation>
    </message>
    <message>
        <source>Hide transcript</source>
        <translation>Transkript ausblenden</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>Nächste Woche</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>Keine Uhrzeit</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>The due time of a reminder.</extracomment>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Vorheriger Monat</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>Remove the date</source>
        <translation>Datum entfernen</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>Kein Datum</translation>
    </message>
    <message>
        <source>See in Today ›</source>
        <translation>In „Heute“ ansehen ›</translation>
    </message>
    <message>
        <source>See in Scheduled ›</source>
        <translation>In „Geplant“ ansehen ›</translation>
    </message>
    <message>
        <source>See in %@ ›</source>
        <translation>In „%@“ ansehen ›</translation>
    </message>
    <message>
        <source>See in All ›</source>
        <translation>In „Alle“ ansehen ›</translation>
    </message>
    <message>
        <source>Alert on time</source>
        <translation>Zur Uhrzeit benachrichtigen</translation>
    </message>
    <message>
        <source>Alert at %@</source>
        <translation>Benachrichtigung um %@</translation>
    </message>
    <message>
        <source>Completed %@</source>
        <translation>Erledigt: %@</translation>
    </message>
    <message>
        <source>Low urgency</source>
        <translation>Geringe Dringlichkeit</translation>
    </message>
    <message>
        <source>Medium urgency</source>
        <translation>Mittlere Dringlichkeit</translation>
    </message>
    <message>
        <source>High urgency</source>
        <translation>Hohe Dringlichkeit</translation>
    </message>
    <message>
        <source>Low urgency because %@</source>
        <translation>Geringe Dringlichkeit: %@</translation>
    </message>
    <message>
        <source>Medium urgency because %@</source>
        <translation>Mittlere Dringlichkeit: %@</translation>
    </message>
    <message>
        <source>High urgency because %@</source>
        <translation>Hohe Dringlichkeit: %@</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>Wieder öffnen</translation>
    </message>
    <message>
        <source>Open at the quote</source>
        <translation>An der Zitatstelle öffnen</translation>
    </message>
    <message>
        <source>Write a description</source>
        <translation>Beschreibung schreiben</translation>
    </message>
    <message>
        <source>Where it came from</source>
        <translation>Herkunft</translation>
    </message>
    <message>
        <source>No list</source>
        <translation>Keine Liste</translation>
    </message>
    <message>
        <source>No urgency</source>
        <translation>Keine Dringlichkeit</translation>
    </message>
    <message>
        <source>Saved</source>
        <extracomment>Said after a change was stored.</extracomment>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Delete reminder</source>
        <translation>Erinnerung löschen</translation>
    </message>
    <message>
        <source>Your reminders live here</source>
        <translation>Hier landen deine Erinnerungen</translation>
    </message>
    <message>
        <source>Write what you need to do, or let pelmoset listen. When someone asks you for something in a meeting, the suggestion shows up in Suggestions as soon as the meeting ends.</source>
        <translation>Schreib auf, was zu tun ist, oder lass pelmoset zuhören. Wenn dich jemand in einem Meeting um etwas bittet, erscheint der Vorschlag direkt nach dem Meeting unter „Vorschläge“.</translation>
    </message>
    <message>
        <source>Create the first reminder</source>
        <translation>Erste Erinnerung erstellen</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders match this list.</source>
        <translation>
            <numerusform>%n Erinnerung passt zu dieser Liste.</numerusform>
            <numerusform>%n Erinnerungen passen zu dieser Liste.</numerusform>
        </translation>
    </message>
    <message>
        <source>See</source>
        <extracomment>A button: show the reminder just made.</extracomment>
        <translation>Ansehen</translation>
    </message>
    <message numerus="yes">
        <source>%n undated in All ›</source>
        <translation>
            <numerusform>%n ohne Datum in „Alle“ ›</numerusform>
            <numerusform>%n ohne Datum in „Alle“ ›</numerusform>
        </translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>The heading of the completed reminders, followed by their count.</extracomment>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>Demnächst</translation>
    </message>
    <message numerus="yes">
        <source>%n open</source>
        <translation>
            <numerusform>%n offen</numerusform>
            <numerusform>%n offen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>%n erledigt</numerusform>
            <numerusform>%n erledigt</numerusform>
        </translation>
    </message>
    <message>
        <source>Moved to %@</source>
        <extracomment>The place a reminder went to: a team, a list or a day.</extracomment>
        <translation>Verschoben: %@</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded.</source>
        <translation>Deine Erinnerungen konnten nicht geladen werden.</translation>
    </message>
    <message>
        <source>Nothing for today.</source>
        <translation>Für heute steht nichts an.</translation>
    </message>
    <message>
        <source>Another list already has this name.</source>
        <translation>Eine andere Liste hat bereits diesen Namen.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the list. Try again.</source>
        <translation>Liste konnte nicht gespeichert werden. Bitte erneut versuchen.</translation>
    </message>
    <message numerus="yes">
        <source>These %n items share a subject, and none of your lists fits them.</source>
        <translation>
            <numerusform>Dieser %n Eintrag passt zu keiner deiner Listen.</numerusform>
            <numerusform>Diese %n Einträge haben ein gemeinsames Thema, und keine deiner Listen passt dazu.</numerusform>
        </translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Create the list</source>
        <translation>Liste erstellen</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Neue Liste</translation>
    </message>
    <message numerus="yes">
        <source>Move the %n</source>
        <translation>
            <numerusform>%n verschieben</numerusform>
            <numerusform>%n verschieben</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to the list</source>
        <translation>In die Liste verschieben</translation>
    </message>
    <message>
        <source>Keep</source>
        <extracomment>A button: leave the reminder in the list it is in.</extracomment>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Accept</source>
        <extracomment>A button: make the suggested task a reminder.</extracomment>
        <translation>Übernehmen</translation>
    </message>
    <message numerus="yes">
        <source>Accept all %n</source>
        <translation>
            <numerusform>%n übernehmen</numerusform>
            <numerusform>Alle %n übernehmen</numerusform>
        </translation>
    </message>
    <message>
        <source>New list: %@</source>
        <translation>Neue Liste: %@</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions</source>
        <translation>
            <numerusform>%n Vorschlag</numerusform>
            <numerusform>%n Vorschläge</numerusform>
        </translation>
    </message>
    <message>
        <source>No meeting</source>
        <translation>Kein Meeting</translation>
    </message>
    <message>
        <source>Nothing left to review.</source>
        <translation>Nichts mehr zu prüfen.</translation>
    </message>
    <message>
        <source>pelmoset reads each meeting when it ends and suggests what it heard as your task.</source>
        <translation>pelmoset wertet jedes Meeting nach dem Ende aus und schlägt vor, was nach einer Aufgabe für dich klingt.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>“%@” completed</source>
        <translation>„%@“ erledigt</translation>
    </message>
    <message>
        <source>Reminder deleted</source>
        <translation>Erinnerung gelöscht</translation>
    </message>
    <message>
        <source>Created with no date</source>
        <translation>Ohne Datum erstellt</translation>
    </message>
    <message>
        <source>Created for %@</source>
        <translation>Erstellt für %@</translation>
    </message>
    <message>
        <source>Accepted · in %@</source>
        <translation>Übernommen · in %@</translation>
    </message>
    <message>
        <source>Suggestion dismissed</source>
        <translation>Vorschlag verworfen</translation>
    </message>
    <message>
        <source>List deleted. Its reminders stay, without a list.</source>
        <translation>Liste gelöscht. Ihre Erinnerungen bleiben ohne Liste erhalten.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n to %@</source>
        <translation>
            <numerusform>%n nach %@ verschoben</numerusform>
            <numerusform>%n nach %@ verschoben</numerusform>
        </translation>
    </message>
    <message>
        <source>Rename and change color</source>
        <translation>Umbenennen und Farbe ändern</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Team settings</source>
        <translation>Team-Einstellungen</translation>
    </message>
    <message>
        <source>%@ invited you to the %@ team</source>
        <translation>%@ hat dich ins Team „%@“ eingeladen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Change color</source>
        <translation>Farbe ändern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Einladung</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>Create team</source>
        <translation>Team erstellen</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>pelmoset %1 is ready. Restart the app to use the new version.</source>
        <translation>pelmoset %1 ist bereit. Zum Verwenden der neuen Version die App neu starten.</translation>
    </message>
    <message>
        <source>You&apos;ll see and edit the notes in the team&apos;s folders. Your notes stay yours until you put them in a folder.</source>
        <translation>Du kannst die Notizen in den Ordnern des Teams sehen und bearbeiten. Deine eigenen Notizen bleiben privat, bis du sie in einen Ordner legst.</translation>
    </message>
    <message>
        <source>Join the team</source>
        <translation>Team beitreten</translation>
    </message>
    <message>
        <source>Invitation valid until %@</source>
        <translation>Einladung gültig bis %@</translation>
    </message>
    <message>
        <source>Hyacinth</source>
        <extracomment>A color name</extracomment>
        <translation>Hyazinth</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>A color name</extracomment>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Gold</source>
        <extracomment>A color name</extracomment>
        <translation>Gold</translation>
    </message>
    <message>
        <source>Clay</source>
        <extracomment>A color name</extracomment>
        <translation>Lehm</translation>
    </message>
    <message>
        <source>Graphite</source>
        <extracomment>A color name</extracomment>
        <translation>Graphit</translation>
    </message>
    <message>
        <source>Everyone in the %@ team will see this folder.</source>
        <translation>Alle im Team „%@“ sehen diesen Ordner.</translation>
    </message>
    <message>
        <source>Only you will see this folder.</source>
        <translation>Nur du siehst diesen Ordner.</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>Ordnername</translation>
    </message>
    <message>
        <source>Create folder</source>
        <translation>Ordner erstellen</translation>
    </message>
    <message>
        <source>Edit folder</source>
        <translation>Ordner bearbeiten</translation>
    </message>
    <message>
        <source>Only you will see the new name and color.</source>
        <translation>Nur du siehst den neuen Namen und die neue Farbe.</translation>
    </message>
    <message>
        <source>The whole team will see the new name and color.</source>
        <translation>Das ganze Team sieht den neuen Namen und die neue Farbe.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Edit list</source>
        <translation>Liste bearbeiten</translation>
    </message>
    <message>
        <source>List name</source>
        <translation>Listenname</translation>
    </message>
    <message>
        <source>You&apos;ll be the team&apos;s owner and can invite people later.</source>
        <translation>Das Team gehört dann dir, und du kannst später Personen einladen.</translation>
    </message>
    <message>
        <source>Team name</source>
        <translation>Teamname</translation>
    </message>
    <message>
        <source>Only you will see this list. pelmoset will start suggesting tasks for it.</source>
        <translation>Nur du siehst diese Liste. pelmoset schlägt ab jetzt Aufgaben dafür vor.</translation>
    </message>
    <message>
        <source>Create list</source>
        <translation>Liste erstellen</translation>
    </message>
    <message>
        <source>Name and color</source>
        <translation>Name und Farbe</translation>
    </message>
    <message>
        <source>Too many invitations today. Try again tomorrow.</source>
        <translation>Heute wurden zu viele Einladungen gesendet. Bitte morgen erneut versuchen.</translation>
    </message>
    <message>
        <source>The team needs at least one owner.</source>
        <translation>Das Team braucht mindestens einen Inhaber.</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Only the owner changes the name and color.</source>
        <translation>Nur Inhaber können Name und Farbe ändern.</translation>
    </message>
    <message>
        <source>Invite link</source>
        <translation>Einladungslink</translation>
    </message>
    <message>
        <source>Whoever opens the link joins as a member. A new link turns off the current one.</source>
        <translation>Wer den Link öffnet, tritt als Mitglied bei. Ein neuer Link deaktiviert den aktuellen.</translation>
    </message>
    <message>
        <source>Generate a new link</source>
        <translation>Neuen Link erstellen</translation>
    </message>
    <message>
        <source>Leave team</source>
        <translation>Team verlassen</translation>
    </message>
    <message>
        <source>You&apos;re the only owner. Hand ownership to someone or delete the team.</source>
        <translation>Außer dir gibt es keinen Inhaber. Übertrage die Inhaberschaft an jemand anderen oder lösche das Team.</translation>
    </message>
    <message>
        <source>Delete team</source>
        <translation>Team löschen</translation>
    </message>
    <message>
        <source>Deletes the team, its folders and their notes for everyone. Notes without a folder go to each person&apos;s Personal.</source>
        <translation>Löscht das Team, seine Ordner und deren Notizen für alle. Notizen ohne Ordner landen bei jeder Person in „Persönlich“.</translation>
    </message>
    <message>
        <source>People</source>
        <translation>Personen</translation>
    </message>
    <message>
        <source>ana@example.com, bia@example.com</source>
        <extracomment>Example addresses in the invitation field: keep the form; the names may be local ones.</extracomment>
        <translation>anna@example.com, ben@example.com</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Einladen</translation>
    </message>
    <message>
        <source>Type one or more emails, separated by commas.</source>
        <translation>Eine oder mehrere E-Mail-Adressen eingeben, durch Kommas getrennt.</translation>
    </message>
    <message>
        <source>Only the owner invites and changes roles.</source>
        <translation>Nur Inhaber können einladen und Rollen ändern.</translation>
    </message>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n Person</numerusform>
            <numerusform>%n Personen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n Ordner</numerusform>
            <numerusform>%n Ordner</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete the %@ team? Its folders and their notes are deleted. Each person&apos;s notes without a folder go to their Personal.</source>
        <translation>Team „%@“ löschen? Seine Ordner und deren Notizen werden gelöscht. Notizen ohne Ordner landen bei jeder Person in „Persönlich“.</translation>
    </message>
    <message>
        <source>%@ (you)</source>
        <translation>%@ (du)</translation>
    </message>
    <message>
        <source>Owner</source>
        <extracomment>A person&apos;s role in a team.</extracomment>
        <translation>Inhaber</translation>
    </message>
    <message>
        <source>Member</source>
        <translation>Mitglied</translation>
    </message>
    <message>
        <source>Remove from team</source>
        <translation>Aus dem Team entfernen</translation>
    </message>
    <message>
        <source>Pending · until %@</source>
        <translation>Ausstehend · bis %@</translation>
    </message>
    <message>
        <source>Pending</source>
        <extracomment>An invitation not answered yet.</extracomment>
        <translation>Ausstehend</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>Cancel invitation</source>
        <translation>Einladung zurückziehen</translation>
    </message>
    <message numerus="yes">
        <source>Personal · %n notes</source>
        <translation>
            <numerusform>Persönlich · %n Notiz</numerusform>
            <numerusform>Persönlich · %n Notizen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %1 · %n notes</source>
        <extracomment>%1 is the count of people (&quot;2 people&quot;, &quot;1 person&quot;); the plural form is of the notes.</extracomment>
        <translation>
            <numerusform>Team · %1 · %n Notiz</numerusform>
            <numerusform>Team · %1 · %n Notizen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %n notes</source>
        <translation>
            <numerusform>Team · %n Notiz</numerusform>
            <numerusform>Team · %n Notizen</numerusform>
        </translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in: this computer has no system keychain to keep your sign-in. Install and start one that offers the Secret Service, such as GNOME Keyring or KeePassXC, then try again.</source>
        <translation>Anmeldung nicht möglich: Dieser Computer hat keinen Systemschlüsselbund, der die Anmeldung aufbewahrt. Installiere und starte einen, der den Secret Service anbietet, etwa GNOME Keyring oder KeePassXC, und versuche es dann erneut.</translation>
    </message>
    <message>
        <source>A note isn&apos;t being saved</source>
        <translation>Eine Notiz wird nicht gespeichert</translation>
    </message>
    <message>
        <source>Your notes&apos; file was damaged</source>
        <translation>Die Datei deiner Notizen war beschädigt</translation>
    </message>
    <message>
        <source>The disk is full, so “%1” isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>Der Datenträger ist voll, deshalb wird „%1“ nicht gespeichert. Gib Speicherplatz frei und lass pelmoset geöffnet: Es speichert, was es bereithält, sobald wieder Platz ist.</translation>
    </message>
    <message>
        <source>“%1” isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>„%1“ wird nicht gespeichert: pelmoset kann nicht in seinen Speicher schreiben. Lass pelmoset geöffnet, sonst geht verloren, was es von dieser Notiz bereithält.</translation>
    </message>
    <message>
        <source>pelmoset made a new one and copied into it what could still be read of the notes and audio not yet sent; your synced notes come back from the server. The damaged file was kept at %1</source>
        <translation>pelmoset hat eine neue angelegt und hineinkopiert, was von den noch nicht gesendeten Notizen und Aufnahmen noch lesbar war; deine synchronisierten Notizen kommen vom Server zurück. Die beschädigte Datei wurde aufbewahrt unter %1</translation>
    </message>
    <message>
        <source>The disk is full, so this note isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>Der Datenträger ist voll, deshalb wird diese Notiz nicht gespeichert. Gib Speicherplatz frei und lass pelmoset geöffnet: Es speichert, was es bereithält, sobald wieder Platz ist.</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Diese Notiz wird nicht gespeichert: pelmoset kann nicht in seinen Speicher schreiben. Lass pelmoset geöffnet, sonst geht verloren, was es von dieser Notiz bereithält.</translation>
    </message>
    <message>
        <source>Your notes need a newer pelmoset</source>
        <translation>Deine Notizen brauchen ein neueres pelmoset</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t open your notes</source>
        <translation>pelmoset kann deine Notizen nicht öffnen</translation>
    </message>
    <message>
        <source>They were saved by a newer version of pelmoset. Install that version to open them; this one leaves them as they are.</source>
        <translation>Sie wurden von einer neueren Version von pelmoset gespeichert. Installiere diese Version, um sie zu öffnen; diese hier lässt sie unverändert.</translation>
    </message>
    <message>
        <source>The file they are kept in isn&apos;t readable. Keep a copy of it before you do anything else with it.</source>
        <translation>Die Datei, in der sie liegen, ist nicht lesbar. Bewahre eine Kopie davon auf, bevor du etwas anderes damit tust.</translation>
    </message>
    <message>
        <source>The disk is full. Free some space, then open pelmoset again.</source>
        <translation>Der Datenträger ist voll. Gib Speicherplatz frei und öffne pelmoset dann erneut.</translation>
    </message>
    <message>
        <source>The file or its folder can&apos;t be opened, or another pelmoset is using it. Check that the folder exists and can be written, then open pelmoset again.</source>
        <translation>Die Datei oder ihr Ordner lässt sich nicht öffnen, oder ein anderes pelmoset verwendet sie. Prüfe, ob der Ordner existiert und beschreibbar ist, und öffne pelmoset dann erneut.</translation>
    </message>
    <message>
        <source>Open pelmoset again; if this stays, keep a copy of the file.</source>
        <translation>Öffne pelmoset erneut; wenn das bleibt, bewahre eine Kopie der Datei auf.</translation>
    </message>
    <message>
        <source>Nothing was changed or deleted. Your notes are in %1</source>
        <translation>Nichts wurde geändert oder gelöscht. Deine Notizen liegen in %1</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>Beenden, ohne zu speichern?</translation>
    </message>
    <message>
        <source>A note couldn&apos;t be saved. What pelmoset still holds of it is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>Eine Notiz konnte nicht gespeichert werden. Was pelmoset noch davon bereithält, geht verloren, wenn es jetzt beendet wird; lass es geöffnet, bis auf dem Datenträger Platz ist oder der Speicher wieder funktioniert.</translation>
    </message>
    <message>
        <source>Some notes couldn&apos;t be saved. What pelmoset still holds of them is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>Einige Notizen konnten nicht gespeichert werden. Was pelmoset noch davon bereithält, geht verloren, wenn es jetzt beendet wird; lass es geöffnet, bis auf dem Datenträger Platz ist oder der Speicher wieder funktioniert.</translation>
    </message>
    <message>
        <source>Quit anyway</source>
        <translation>Trotzdem beenden</translation>
    </message>
    <message>
        <source>Keep pelmoset open</source>
        <translation>pelmoset geöffnet lassen</translation>
    </message>
    <message>
        <source>Quit pelmoset</source>
        <translation>pelmoset beenden</translation>
    </message>
    <message>
        <source>pelmoset quits once the recording has stopped and its notes are saved.</source>
        <translation>pelmoset wird beendet, sobald die Aufnahme gestoppt und ihre Notizen gesichert sind.</translation>
    </message>
    <message>
        <source>About pelmoset</source>
        <extracomment>The About window&apos;s title: the product name, kept as it is.</extracomment>
        <translation>Über pelmoset</translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>The About window: this build&apos;s version number.</extracomment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Schriften</translation>
    </message>
    <message>
        <source>Libraries</source>
        <translation>Bibliotheken</translation>
    </message>
    <message>
        <source>Settings…</source>
        <extracomment>The application menu: opens the account page, where the settings are.</extracomment>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Close Window</source>
        <extracomment>The File menu: hides the main window into the tray, or quits where there is no tray.</extracomment>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Find in note</source>
        <extracomment>The note&apos;s find bar: what to look for.</extracomment>
        <translation>In Notiz suchen</translation>
    </message>
    <message>
        <source>Previous match</source>
        <extracomment>The note&apos;s find bar: go to the previous match.</extracomment>
        <translation>Vorheriger Treffer</translation>
    </message>
    <message>
        <source>Next match</source>
        <extracomment>The note&apos;s find bar: go to the next match.</extracomment>
        <translation>Nächster Treffer</translation>
    </message>
    <message>
        <source>No matches</source>
        <extracomment>The note&apos;s find bar: the query is nowhere in the note.</extracomment>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The note&apos;s find bar: the current match and how many there are (&quot;2 of 5&quot;).</extracomment>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>The recording stopped when pelmoset quit unexpectedly. The note keeps what was recorded until then.</source>
        <translation>Die Aufnahme endete, als pelmoset unerwartet beendet wurde. Die Notiz behält, was bis dahin aufgenommen wurde.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update pelmoset with your system&apos;s package manager to continue.</source>
        <translation>Diese App-Version kann keine Notizen mehr übertragen. Bitte pelmoset über die Paketverwaltung des Systems aktualisieren, um fortzufahren.</translation>
    </message>
    <message>
        <source>The disk is full, so some of your notes from pelmoset aren&apos;t stored here. Free some space and keep pelmoset open: they are stored once there is room.</source>
        <translation>Der Datenträger ist voll, deshalb sind einige deiner Notizen aus pelmoset hier nicht gespeichert. Gib Speicherplatz frei und lass pelmoset geöffnet: Sie werden gespeichert, sobald wieder Platz ist.</translation>
    </message>
    <message>
        <source>Your notes&apos; file was set aside</source>
        <translation>Die Datei deiner Notizen wurde beiseitegelegt</translation>
    </message>
    <message>
        <source>pelmoset started again with a new file, and your synced notes come back from the server. Notes and changes not yet sent to the server are only in the file set aside, kept at %1</source>
        <translation>pelmoset hat mit einer neuen Datei neu begonnen, und deine synchronisierten Notizen kommen vom Server zurück. Notizen und Änderungen, die noch nicht an den Server gesendet wurden, sind nur in der beiseitegelegten Datei, aufbewahrt unter %1</translation>
    </message>
    <message>
        <source>Not recording</source>
        <translation>Keine Aufnahme</translation>
    </message>
    <message>
        <source>Recording for less than a minute</source>
        <translation>Aufnahme seit weniger als einer Minute</translation>
    </message>
    <message>
        <source>Recording for %1 min</source>
        <translation>Aufnahme seit %1 Min.</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: the file pelmoset keeps your notes in was replaced or moved while pelmoset was open. Put the file back and keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Diese Notiz wird nicht gespeichert: Die Datei, in der pelmoset deine Notizen aufbewahrt, wurde ersetzt oder verschoben, während pelmoset geöffnet war. Lege die Datei zurück und lass pelmoset geöffnet, sonst geht verloren, was es von dieser Notiz hält.</translation>
    </message>
    <message>
        <source>pelmoset can set this file aside, under a new name beside it, and start again with your notes from the server. Notes and changes not yet sent to the server are only in this file: the new one won&apos;t have them.</source>
        <translation>pelmoset kann diese Datei unter einem neuen Namen daneben beiseitelegen und mit deinen Notizen vom Server neu beginnen. Notizen und Änderungen, die noch nicht an den Server gesendet wurden, sind nur in dieser Datei: Die neue wird sie nicht haben.</translation>
    </message>
    <message>
        <source>pelmoset couldn&apos;t set the file aside. Nothing was changed.</source>
        <translation>pelmoset konnte die Datei nicht beiseitelegen. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Set It Aside and Start Again</source>
        <translation>Beiseitelegen und neu beginnen</translation>
    </message>
</context>
<context>
    <name>tessaline::MarkdownTextView</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Spelling and Grammar</source>
        <translation>Rechtschreibung und Grammatik</translation>
    </message>
    <message>
        <source>Check Spelling While Typing</source>
        <translation>Rechtschreibung während der Eingabe prüfen</translation>
    </message>
    <message>
        <source>Check Grammar With Spelling</source>
        <translation>Grammatik mit Rechtschreibung prüfen</translation>
    </message>
    <message>
        <source>Correct Spelling Automatically</source>
        <translation>Rechtschreibung automatisch korrigieren</translation>
    </message>
    <message>
        <source>Smart Quotes</source>
        <translation>Typografische Anführungszeichen</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Ablegen</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 rückgängig machen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 wiederholen</translation>
    </message>
</context>
</TS>

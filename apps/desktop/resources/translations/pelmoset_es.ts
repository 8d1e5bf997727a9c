<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>Pelmoset</name>
    <message>
        <source>No connection to the server. Try again.</source>
        <translation>No hay conexión con el servidor. Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>That didn&apos;t work. Try again.</source>
        <translation>Algo salió mal. Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>The notes of the %@ team on this computer haven&apos;t synced yet. Wait and try again.</source>
        <translation>Las notas del equipo %@ en este dispositivo aún no se han sincronizado. Espera y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Computer permissions</source>
        <translation>Permisos del dispositivo</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message numerus="yes">
        <source>%n notes only you can see are deleted.</source>
        <translation>
            <numerusform>Se eliminará %n nota que solo tú puedes ver.</numerusform>
            <numerusform>Se eliminarán %n notas que solo tú puedes ver.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %@ team is deleted, with %n notes.</source>
        <translation>
            <numerusform>Se eliminará el equipo %@, con %n nota.</numerusform>
            <numerusform>Se eliminará el equipo %@, con sus %n notas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes stay in the %@ team, with your name.</source>
        <translation>
            <numerusform>%n nota se quedará en el equipo %@, con tu nombre.</numerusform>
            <numerusform>%n notas se quedarán en el equipo %@, con tu nombre.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes on this computer haven&apos;t synced yet.</source>
        <translation>
            <numerusform>%n nota de este dispositivo aún no se ha sincronizado.</numerusform>
            <numerusform>%n notas de este dispositivo aún no se han sincronizado.</numerusform>
        </translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ team. Hand its ownership to someone else before deleting the account.</source>
        <translation>El equipo %@ no tiene otro propietario aparte de ti. Transfiere la propiedad a otra persona antes de eliminar la cuenta.</translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ teams. Hand their ownership to someone else before deleting the account.</source>
        <translation>Los equipos %@ no tienen otro propietario aparte de ti. Transfiere su propiedad a otra persona antes de eliminar la cuenta.</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>When a computer was last used.</extracomment>
        <translation>hace un momento</translation>
    </message>
    <message>
        <source>account.recording.title</source>
        <extracomment>The title of the account page&apos;s recording section. Not English text: the English interface shows &quot;Recording&quot;.</extracomment>
        <translation>Grabación</translation>
    </message>
    <message>
        <source>%@ · in use now</source>
        <translation>%@ · en uso ahora</translation>
    </message>
    <message>
        <source>%@ · used %@</source>
        <translation>%@ · último uso: %@</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Tu nombre</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation>Dispositivos conectados</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Same as the system</source>
        <translation>Igual que el sistema</translation>
    </message>
    <message>
        <source>The new language shows up when you open pelmoset again.</source>
        <translation>El nuevo idioma se aplicará la próxima vez que abras pelmoset.</translation>
    </message>
    <message>
        <source>Show the marker when pelmoset is in the background</source>
        <translation>Mostrar el indicador cuando pelmoset esté en segundo plano</translation>
    </message>
    <message>
        <source>Alert me when a call starts</source>
        <translation>Avisarme cuando empiece una llamada</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>Recordatorios</translation>
    </message>
    <message>
        <source>Remind me of reminders without a time at</source>
        <translation>Avisarme de los recordatorios sin hora a las</translation>
    </message>
    <message>
        <source>Notify me when a meeting&apos;s suggestions arrive</source>
        <translation>Avisarme cuando lleguen las sugerencias de una reunión</translation>
    </message>
    <message>
        <source>A reminder with a time rings at that time. Suggestions notify once per meeting, only when there are some.</source>
        <translation>Un recordatorio con hora suena a esa hora. Las sugerencias avisan una vez por reunión, solo si hay alguna.</translation>
    </message>
    <message>
        <source>Sign out of the account</source>
        <translation>Cerrar sesión en la cuenta</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Eliminar cuenta</translation>
    </message>
    <message>
        <source>Deletes your Personal team and its notes. Notes in teams with other people stay in those teams.</source>
        <translation>Elimina tu equipo Personal y sus notas. Las notas de equipos con otras personas se quedan en esos equipos.</translation>
    </message>
    <message>
        <source>This computer</source>
        <translation>Este dispositivo</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Disconnect %@?</source>
        <translation>¿Desconectar %@?</translation>
    </message>
    <message>
        <source>It leaves your account. If it&apos;s recording, the recording stops.</source>
        <translation>Saldrá de tu cuenta. Si está grabando, la grabación se detendrá.</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>¿Eliminar tu cuenta?</translation>
    </message>
    <message>
        <source>Hand over your teams first</source>
        <translation>Primero transfiere tus equipos</translation>
    </message>
    <message>
        <source>Sign out of your account?</source>
        <translation>¿Cerrar sesión en tu cuenta?</translation>
    </message>
    <message>
        <source>Your notes stay on this computer and sync when you sign in again.</source>
        <translation>Tus notas se quedan en este dispositivo y se sincronizarán cuando vuelvas a iniciar sesión.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in with this account. Try again or use another account.</source>
        <translation>No se pudo iniciar sesión con esta cuenta. Vuelve a intentarlo o usa otra cuenta.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in. The window was closed before the end. Try again.</source>
        <translation>No se pudo iniciar sesión. La ventana se cerró antes de terminar. Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Sign in to pelmoset</source>
        <translation>Inicia sesión en pelmoset</translation>
    </message>
    <message>
        <source>Your notes stay in your account and open on any computer.</source>
        <translation>Tus notas se guardan en tu cuenta y se abren en cualquier dispositivo.</translation>
    </message>
    <message>
        <source>Sign in with the browser</source>
        <translation>Iniciar sesión con el navegador</translation>
    </message>
    <message>
        <source>You choose Google or Apple on the pelmoset website.</source>
        <translation>Eliges Google o Apple en el sitio web de pelmoset.</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Iniciando sesión…</translation>
    </message>
    <message>
        <source>Continue in the browser</source>
        <translation>Continúa en el navegador</translation>
    </message>
    <message>
        <source>We opened the pelmoset website. Sign in with Google or Apple, and pelmoset comes back on its own.</source>
        <translation>Se abrió el sitio web de pelmoset. Inicia sesión con Google o Apple y pelmoset volverá a abrirse automáticamente.</translation>
    </message>
    <message>
        <source>Waiting for you to sign in through the browser…</source>
        <translation>Esperando a que inicies sesión en el navegador…</translation>
    </message>
    <message>
        <source>Reopen the page</source>
        <translation>Volver a abrir la página</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Sign in as %1?</source>
        <translation>¿Iniciar sesión como %1?</translation>
    </message>
    <message>
        <source>%1&apos;s account. If you didn&apos;t just ask to sign in on the website, cancel.</source>
        <translation>Cuenta de %1. Si no acabas de solicitar iniciar sesión en el sitio web, cancela.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note</source>
        <translation>No se pudo eliminar la nota</translation>
    </message>
    <message>
        <source>This computer was disconnected</source>
        <translation>Este dispositivo se desconectó</translation>
    </message>
    <message>
        <source>The account was deleted</source>
        <translation>La cuenta se eliminó</translation>
    </message>
    <message>
        <source>This invitation expired</source>
        <translation>Esta invitación expiró</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the invitation</source>
        <translation>No se pudo abrir la invitación</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the folder</source>
        <translation>No se pudo eliminar la carpeta</translation>
    </message>
    <message>
        <source>The note is still being recorded.</source>
        <translation>La nota aún se está grabando.</translation>
    </message>
    <message>
        <source>Only whoever recorded it or a team owner can delete this note.</source>
        <translation>Solo quien la grabó o un propietario del equipo puede eliminar esta nota.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note. Try again.</source>
        <translation>No se pudo eliminar la nota. Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>The disconnection was made on another device. Your notes stay here and sync when you sign in again.</source>
        <translation>La desconexión se hizo desde otro dispositivo. Tus notas se quedan aquí y se sincronizarán cuando vuelvas a iniciar sesión.</translation>
    </message>
    <message>
        <source>The account was deleted on another device. The notes on this computer were deleted too.</source>
        <translation>La cuenta se eliminó desde otro dispositivo. También se eliminaron las notas de este dispositivo.</translation>
    </message>
    <message>
        <source>Ask whoever invited you for a new invitation.</source>
        <translation>Pide una nueva invitación a quien te invitó.</translation>
    </message>
    <message>
        <source>Check your connection and open the link again.</source>
        <translation>Comprueba tu conexión y vuelve a abrir el enlace.</translation>
    </message>
    <message>
        <source>Check your connection and try again.</source>
        <translation>Comprueba tu conexión y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>pelmoset</source>
        <extracomment>The application menu: the product name, kept as it is.</extracomment>
        <translation>pelmoset</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>New note</source>
        <translation>Nueva nota</translation>
    </message>
    <message numerus="yes">
        <source>It&apos;s only been %n minute(s). If the meeting isn&apos;t over, keep recording.</source>
        <translation>
            <numerusform>Solo ha pasado %n minuto. Si la reunión no ha terminado, sigue grabando.</numerusform>
            <numerusform>Solo han pasado %n minutos. Si la reunión no ha terminado, sigue grabando.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop recording?</source>
        <translation>¿Detener la grabación?</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Keep recording</source>
        <translation>Seguir grabando</translation>
    </message>
    <message>
        <source>Delete the %1 folder?</source>
        <translation>¿Eliminar la carpeta %1?</translation>
    </message>
    <message>
        <source>The notes stay in the team, without a folder. Each note stays visible only to whoever recorded it.</source>
        <translation>Las notas se quedan en el equipo, sin carpeta. Cada nota solo será visible para quien la grabó.</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Eliminar carpeta</translation>
    </message>
    <message>
        <source>Delete this note?</source>
        <translation>¿Eliminar esta nota?</translation>
    </message>
    <message>
        <source>It&apos;s deleted for everyone in the team, with the audio and the transcript.</source>
        <translation>Se eliminará para todo el equipo, junto con el audio y la transcripción.</translation>
    </message>
    <message>
        <source>It&apos;s deleted with the audio and the transcript.</source>
        <translation>Se eliminará junto con el audio y la transcripción.</translation>
    </message>
    <message>
        <source>Delete note</source>
        <translation>Eliminar nota</translation>
    </message>
    <message>
        <source>Personal</source>
        <comment>The name of the personal team</comment>
        <translation>Personal</translation>
    </message>
    <message>
        <source>You</source>
        <extracomment>A transcript&apos;s speakers: you, then the other side of the call.</extracomment>
        <translation>Tú</translation>
    </message>
    <message>
        <source>%@ · %@</source>
        <comment>A reminder notice&apos;s body: the day and time, then the team.</comment>
        <translation>%@ · %@</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Cargando</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n nota</numerusform>
            <numerusform>%n notas</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>Sin carpeta</translation>
    </message>
    <message>
        <source>No folder, only who recorded it</source>
        <translation>Sin carpeta, solo quien la grabó</translation>
    </message>
    <message>
        <source>No folder, only you</source>
        <translation>Sin carpeta, solo tú</translation>
    </message>
    <message>
        <source>Another team</source>
        <translation>Otro equipo</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Your session ended. Your notes stay here and are sent when you sign in again.</source>
        <translation>Tu sesión terminó. Tus notas se quedan aquí y se enviarán cuando vuelvas a iniciar sesión.</translation>
    </message>
    <message>
        <source>Your notes could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>No se pudieron cargar tus notas desde pelmoset. La app lo vuelve a intentar cada minuto.</translation>
    </message>
    <message>
        <source>Your folders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>No se pudieron cargar tus carpetas desde pelmoset. La app lo vuelve a intentar cada minuto.</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>No se pudieron cargar tus recordatorios desde pelmoset. La app lo vuelve a intentar cada minuto.</translation>
    </message>
    <message>
        <source>No connection to pelmoset. Recording continues and the note is sent later.</source>
        <translation>Sin conexión con pelmoset. La grabación continúa y la nota se enviará más tarde.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update the app to continue.</source>
        <translation>Esta versión de la aplicación ya no envía notas. Actualiza la aplicación para continuar.</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>A button: install the new version of the application.</extracomment>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Good morning</source>
        <translation>Buenos días</translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <translation>Buenas tardes</translation>
    </message>
    <message>
        <source>Good evening</source>
        <translation>Buenas noches</translation>
    </message>
    <message>
        <source>Good morning, %@</source>
        <translation>Buenos días, %@</translation>
    </message>
    <message>
        <source>Good afternoon, %@</source>
        <translation>Buenas tardes, %@</translation>
    </message>
    <message>
        <source>Good evening, %@</source>
        <translation>Buenas noches, %@</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders</source>
        <translation>
            <numerusform>%n recordatorio</numerusform>
            <numerusform>%n recordatorios</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n overdue</source>
        <translation>
            <numerusform>%n vencido</numerusform>
            <numerusform>%n vencidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n this week</source>
        <translation>
            <numerusform>%n esta semana</numerusform>
            <numerusform>%n esta semana</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n meetings</source>
        <translation>
            <numerusform>%n reunión</numerusform>
            <numerusform>%n reuniones</numerusform>
        </translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>Programados</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Sugerencias</translation>
    </message>
    <message>
        <source>suggested</source>
        <extracomment>Where a list&apos;s count of open reminders stands, for the list of suggestions.</extracomment>
        <translation>sugeridos</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>only you</source>
        <extracomment>Where a note is filed: only you can see it.</extracomment>
        <translation>solo tú</translation>
    </message>
    <message>
        <source>Latest notes</source>
        <translation>Últimas notas</translation>
    </message>
    <message numerus="yes">
        <source>%n notes · %@</source>
        <translation>
            <numerusform>%n nota · %@</numerusform>
            <numerusform>%n notas · %@</numerusform>
        </translation>
    </message>
    <message>
        <source>Pending reminders</source>
        <translation>Recordatorios pendientes</translation>
    </message>
    <message>
        <source>No notes in this folder. Create a note here or pick this folder in a note.</source>
        <translation>No hay notas en esta carpeta. Crea una nota aquí o elige esta carpeta en una nota.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Searches the titles and notes you can see.</source>
        <translation>Busca en los títulos y las notas que puedes ver.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>No se encontró nada.</translation>
    </message>
    <message>
        <source>New note in</source>
        <translation>Nueva nota en</translation>
    </message>
    <message>
        <source>No notes yet</source>
        <translation>Aún no hay notas</translation>
    </message>
    <message>
        <source>Loading your notes…</source>
        <translation>Cargando tus notas…</translation>
    </message>
    <message>
        <source>Your notes could not be loaded.</source>
        <translation>No se pudieron cargar tus notas.</translation>
    </message>
    <message>
        <source>When the meeting starts, create a new note.</source>
        <translation>Cuando empiece la reunión, crea una nota nueva.</translation>
    </message>
    <message>
        <source>Open note</source>
        <translation>Abrir nota</translation>
    </message>
    <message>
        <source>Delete note…</source>
        <translation>Eliminar nota…</translation>
    </message>
    <message>
        <source>%1 edited this note while you were writing. This is the version that was saved.</source>
        <translation>%1 editó esta nota mientras escribías. Esta es la versión que se guardó.</translation>
    </message>
    <message>
        <source>Someone else edited this note while you were writing. This is the version that was saved.</source>
        <translation>Otra persona editó esta nota mientras escribías. Esta es la versión que se guardó.</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Ayer</translation>
    </message>
    <message>
        <source>Resumed · </source>
        <extracomment>Followed by the time the recording resumed.</extracomment>
        <translation>Reanudada · </translation>
    </message>
    <message>
        <source>AI title</source>
        <translation>Título con IA</translation>
    </message>
    <message>
        <source>Writing the note…</source>
        <translation>Escribiendo la nota…</translation>
    </message>
    <message>
        <source>Review</source>
        <extracomment>A button: look through the meeting&apos;s suggested tasks.</extracomment>
        <translation>Revisar</translation>
    </message>
    <message numerus="yes">
        <source>pelmoset heard %n tasks for you in this meeting.</source>
        <translation>
            <numerusform>pelmoset detectó %n tarea para ti en esta reunión.</numerusform>
            <numerusform>pelmoset detectó %n tareas para ti en esta reunión.</numerusform>
        </translation>
    </message>
    <message>
        <source>Write your notes</source>
        <translation>Escribe tus notas</translation>
    </message>
    <message>
        <source>Loading the transcript…</source>
        <translation>Cargando la transcripción…</translation>
    </message>
    <message>
        <source>No connection. Open the note again when the connection is back.</source>
        <translation>Sin conexión. Abre la nota de nuevo cuando se restablezca la conexión.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the transcript.</source>
        <translation>No se pudo cargar la transcripción.</translation>
    </message>
    <message>
        <source>Copy note</source>
        <translation>Copiar nota</translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>The title of a reminder.</extracomment>
        <translation>Título</translation>
    </message>
    <message>
        <source>Couldn&apos;t continue the recording. Check your connection and try again.</source>
        <translation>No se pudo continuar la grabación. Comprueba tu conexión y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Note</source>
        <comment>The tab with the note the AI wrote</comment>
        <translation>Nota</translation>
    </message>
    <message>
        <source>My notes</source>
        <translation>Mis notas</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transcripción</translation>
    </message>
    <message>
        <source>Nothing was said in this meeting</source>
        <translation>No se dijo nada en esta reunión</translation>
    </message>
    <message>
        <source>Couldn&apos;t write the notes.</source>
        <translation>No se pudieron escribir las notas.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Edited by %1</source>
        <translation>Editado por %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t try again right now. Try in a moment.</source>
        <translation>No se pudo reintentar ahora. Prueba de nuevo en un momento.</translation>
    </message>
    <message>
        <source>No connection. Try again in a moment.</source>
        <translation>Sin conexión. Vuelve a intentarlo en un momento.</translation>
    </message>
    <message>
        <source>Remove from the folder?</source>
        <translation>¿Quitar de la carpeta?</translation>
    </message>
    <message>
        <source>You&apos;ll stop seeing this note.</source>
        <translation>Dejarás de ver esta nota.</translation>
    </message>
    <message>
        <source>Remove from folder</source>
        <translation>Quitar de la carpeta</translation>
    </message>
    <message>
        <source>Continue recording</source>
        <translation>Continuar grabando</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>You can copy the note once it&apos;s written.</source>
        <translation>Podrás copiar la nota cuando esté escrita.</translation>
    </message>
    <message>
        <source>Them</source>
        <translation>Los demás</translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>A notice&apos;s kind, over its text: a call started.</extracomment>
        <translation>Llamada</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Recording stopped</source>
        <translation>Grabación detenida</translation>
    </message>
    <message>
        <source>Snooze</source>
        <extracomment>A button: show the notice again later.</extracomment>
        <translation>Posponer</translation>
    </message>
    <message>
        <source>Call on %@. Record the meeting?</source>
        <translation>Llamada en %@. ¿Grabar la reunión?</translation>
    </message>
    <message>
        <source>We stopped recording after 15 minutes without sound.</source>
        <translation>La grabación se detuvo tras 15 minutos sin sonido.</translation>
    </message>
    <message>
        <source>We stopped recording because the call ended.</source>
        <translation>La grabación se detuvo porque terminó la llamada.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln suggestions for you</source>
        <translation>
            <numerusform>%Ln sugerencia para ti</numerusform>
            <numerusform>%Ln sugerencias para ti</numerusform>
        </translation>
    </message>
    <message>
        <source>From %@.</source>
        <translation>De %@.</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln meetings.</source>
        <translation>
            <numerusform>De %Ln reunión.</numerusform>
            <numerusform>De %Ln reuniones.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record</source>
        <extracomment>A notice&apos;s button: start recording the call.</extracomment>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Complete</source>
        <extracomment>A button: mark the reminder done.</extracomment>
        <translation>Completar</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Ver todo</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Mañana</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Vencidos</translation>
    </message>
    <message>
        <source>All caught up for today</source>
        <translation>Todo listo por hoy</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders tomorrow. See them in Scheduled.</source>
        <translation>
            <numerusform>%n recordatorio para mañana. Lo encontrarás en Programados.</numerusform>
            <numerusform>%n recordatorios para mañana. Los encontrarás en Programados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing with a date.</source>
        <translation>Nada con fecha.</translation>
    </message>
    <message>
        <source>No open reminders.</source>
        <translation>No hay recordatorios pendientes.</translation>
    </message>
    <message>
        <source>Date…</source>
        <extracomment>A button: choose a due date.</extracomment>
        <translation>Fecha…</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions to review</source>
        <translation>
            <numerusform>%n sugerencia por revisar</numerusform>
            <numerusform>%n sugerencias por revisar</numerusform>
        </translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Grabando</translation>
    </message>
    <message>
        <source>Sign in to see your reminders</source>
        <translation>Inicia sesión para ver tus recordatorios</translation>
    </message>
    <message>
        <source>Your lists and notes show up here after you sign in.</source>
        <translation>Tus listas y notas aparecerán aquí cuando inicies sesión.</translation>
    </message>
    <message>
        <source>New reminder</source>
        <translation>Nuevo recordatorio</translation>
    </message>
    <message>
        <source>Open pelmoset</source>
        <translation>Abrir pelmoset</translation>
    </message>
    <message>
        <source>Return to save</source>
        <translation>Presiona Enter para guardar</translation>
    </message>
    <message>
        <source>Recent meetings</source>
        <translation>Reuniones recientes</translation>
    </message>
    <message>
        <source>15 minutes</source>
        <extracomment>How long to snooze a notice.</extracomment>
        <translation>15 minutos</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 hora</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the name. Check your connection and try again.</source>
        <translation>No se pudo guardar el nombre. Comprueba tu conexión y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Step 1 of 2</source>
        <translation>Paso 1 de 2</translation>
    </message>
    <message>
        <source>What&apos;s your name?</source>
        <translation>¿Cómo te llamas?</translation>
    </message>
    <message>
        <source>It appears on your notes and to the people in your teams.</source>
        <translation>Se mostrará en tus notas y a las personas de tus equipos.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>We created your Personal team. Only you see what&apos;s in it.</source>
        <translation>Tu equipo Personal ya está creado. Solo tú ves lo que contiene.</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Couldn&apos;t ask for the permission. Try again.</source>
        <translation>No se pudo solicitar el permiso. Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Allow the microphone and the app audio to start.</source>
        <translation>Permite el acceso al micrófono y al audio de las aplicaciones para empezar.</translation>
    </message>
    <message>
        <source>Access was denied. Turn it on in Settings.</source>
        <translation>Se denegó el acceso. Actívalo en Configuración.</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message>
        <source>To transcribe what you say.</source>
        <translation>Para transcribir lo que dices.</translation>
    </message>
    <message>
        <source>App audio</source>
        <translation>Audio de las aplicaciones</translation>
    </message>
    <message>
        <source>To transcribe who&apos;s on the other side: Zoom, Meet, Teams, Slack.</source>
        <translation>Para transcribir a quien está al otro lado: Zoom, Meet, Teams, Slack.</translation>
    </message>
    <message>
        <source>pelmoset records your microphone and the meeting app&apos;s audio, right from the computer.</source>
        <translation>pelmoset graba tu micrófono y el audio de la aplicación de la reunión, directamente desde el dispositivo.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Permitido</translation>
    </message>
    <message>
        <source>Step 2 of 2</source>
        <translation>Paso 2 de 2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Empezar</translation>
    </message>
    <message>
        <source>Do this later</source>
        <translation>Hacerlo más tarde</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Configuración</translation>
    </message>
    <message>
        <source>Allow</source>
        <extracomment>A button: grant the application access to this audio.</extracomment>
        <translation>Permitir</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the microphone. Your voice isn&apos;t being recorded.</source>
        <translation>pelmoset no puede usar el micrófono. Tu voz no se está grabando.</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the apps&apos; audio. The other people aren&apos;t being recorded.</source>
        <translation>pelmoset no puede usar el audio de las aplicaciones. No se está grabando a las demás personas.</translation>
    </message>
    <message>
        <source>The live transcript stopped. Recording continues and the full transcript arrives later.</source>
        <translation>La transcripción en tiempo real se detuvo. La grabación continúa y la transcripción completa llegará más tarde.</translation>
    </message>
    <message>
        <source>Automatic (computer default)</source>
        <translation>Automático (predeterminado del sistema)</translation>
    </message>
    <message>
        <source>The change applies from now on. What was already recorded stays as it is.</source>
        <translation>El cambio se aplica a partir de ahora. Lo que ya se grabó no cambia.</translation>
    </message>
    <message>
        <source>Open the recording</source>
        <translation>Abrir la grabación</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Escuchando…</translation>
    </message>
    <message>
        <source>Show transcript</source>
        <translation>Mostrar transcripción</translation>
    </message>
    <message>
        <source>Hide transcript</source>
        <translation>Ocultar transcripción</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>La próxima semana</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>Sin hora</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>The due time of a reminder.</extracomment>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Mes anterior</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mes siguiente</translation>
    </message>
    <message>
        <source>Remove the date</source>
        <translation>Quitar la fecha</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>Sin fecha</translation>
    </message>
    <message>
        <source>See in Today ›</source>
        <translation>Ver en Hoy ›</translation>
    </message>
    <message>
        <source>See in Scheduled ›</source>
        <translation>Ver en Programados ›</translation>
    </message>
    <message>
        <source>See in %@ ›</source>
        <translation>Ver en %@ ›</translation>
    </message>
    <message>
        <source>See in All ›</source>
        <translation>Ver en Todos ›</translation>
    </message>
    <message>
        <source>Alert on time</source>
        <translation>Avisar a la hora</translation>
    </message>
    <message>
        <source>Alert at %@</source>
        <translation>Avisar a las %@</translation>
    </message>
    <message>
        <source>Completed %@</source>
        <translation>Completado %@</translation>
    </message>
    <message>
        <source>Low urgency</source>
        <translation>Urgencia baja</translation>
    </message>
    <message>
        <source>Medium urgency</source>
        <translation>Urgencia media</translation>
    </message>
    <message>
        <source>High urgency</source>
        <translation>Urgencia alta</translation>
    </message>
    <message>
        <source>Low urgency because %@</source>
        <translation>Urgencia baja porque %@</translation>
    </message>
    <message>
        <source>Medium urgency because %@</source>
        <translation>Urgencia media porque %@</translation>
    </message>
    <message>
        <source>High urgency because %@</source>
        <translation>Urgencia alta porque %@</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>Reabrir</translation>
    </message>
    <message>
        <source>Open at the quote</source>
        <translation>Abrir en la cita</translation>
    </message>
    <message>
        <source>Write a description</source>
        <translation>Escribe una descripción</translation>
    </message>
    <message>
        <source>Where it came from</source>
        <translation>De dónde viene</translation>
    </message>
    <message>
        <source>No list</source>
        <translation>Sin lista</translation>
    </message>
    <message>
        <source>No urgency</source>
        <translation>Sin urgencia</translation>
    </message>
    <message>
        <source>Saved</source>
        <extracomment>Said after a change was stored.</extracomment>
        <translation>Guardado</translation>
    </message>
    <message>
        <source>Delete reminder</source>
        <translation>Eliminar recordatorio</translation>
    </message>
    <message>
        <source>Your reminders live here</source>
        <translation>Aquí están tus recordatorios</translation>
    </message>
    <message>
        <source>Write what you need to do, or let pelmoset listen. When someone asks you for something in a meeting, the suggestion shows up in Suggestions as soon as the meeting ends.</source>
        <translation>Escribe lo que tienes que hacer o deja que pelmoset escuche. Cuando alguien te pida algo en una reunión, la sugerencia aparecerá en Sugerencias en cuanto termine la reunión.</translation>
    </message>
    <message>
        <source>Create the first reminder</source>
        <translation>Crea el primer recordatorio</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders match this list.</source>
        <translation>
            <numerusform>%n recordatorio encaja con esta lista.</numerusform>
            <numerusform>%n recordatorios encajan con esta lista.</numerusform>
        </translation>
    </message>
    <message>
        <source>See</source>
        <extracomment>A button: show the reminder just made.</extracomment>
        <translation>Ver</translation>
    </message>
    <message numerus="yes">
        <source>%n undated in All ›</source>
        <translation>
            <numerusform>%n sin fecha en Todos ›</numerusform>
            <numerusform>%n sin fecha en Todos ›</numerusform>
        </translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>The heading of the completed reminders, followed by their count.</extracomment>
        <translation>Completados</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>Próximos</translation>
    </message>
    <message numerus="yes">
        <source>%n open</source>
        <translation>
            <numerusform>%n pendiente</numerusform>
            <numerusform>%n pendientes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>%n completado</numerusform>
            <numerusform>%n completados</numerusform>
        </translation>
    </message>
    <message>
        <source>Moved to %@</source>
        <extracomment>The place a reminder went to: a team, a list or a day.</extracomment>
        <translation>Movido a %@</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded.</source>
        <translation>No se pudieron cargar tus recordatorios.</translation>
    </message>
    <message>
        <source>Nothing for today.</source>
        <translation>Nada para hoy.</translation>
    </message>
    <message>
        <source>Another list already has this name.</source>
        <translation>Ya hay otra lista con este nombre.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the list. Try again.</source>
        <translation>No se pudo guardar la lista. Vuelve a intentarlo.</translation>
    </message>
    <message numerus="yes">
        <source>These %n items share a subject, and none of your lists fits them.</source>
        <translation>
            <numerusform>%n elemento trata un tema que no encaja en ninguna de tus listas.</numerusform>
            <numerusform>Estos %n elementos comparten un tema y ninguna de tus listas encaja con ellos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Create the list</source>
        <translation>Crear la lista</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Nueva lista</translation>
    </message>
    <message numerus="yes">
        <source>Move the %n</source>
        <translation>
            <numerusform>Mover %n</numerusform>
            <numerusform>Mover los %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to the list</source>
        <translation>Mover a la lista</translation>
    </message>
    <message>
        <source>Keep</source>
        <extracomment>A button: leave the reminder in the list it is in.</extracomment>
        <translation>Mantener</translation>
    </message>
    <message>
        <source>Accept</source>
        <extracomment>A button: make the suggested task a reminder.</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message numerus="yes">
        <source>Accept all %n</source>
        <translation>
            <numerusform>Aceptar %n</numerusform>
            <numerusform>Aceptar los %n</numerusform>
        </translation>
    </message>
    <message>
        <source>New list: %@</source>
        <translation>Nueva lista: %@</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Descartar</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions</source>
        <translation>
            <numerusform>%n sugerencia</numerusform>
            <numerusform>%n sugerencias</numerusform>
        </translation>
    </message>
    <message>
        <source>No meeting</source>
        <translation>Sin reunión</translation>
    </message>
    <message>
        <source>Nothing left to review.</source>
        <translation>No queda nada por revisar.</translation>
    </message>
    <message>
        <source>pelmoset reads each meeting when it ends and suggests what it heard as your task.</source>
        <translation>pelmoset analiza cada reunión cuando termina y te sugiere como tarea lo que escuchó.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>“%@” completed</source>
        <translation>“%@” completado</translation>
    </message>
    <message>
        <source>Reminder deleted</source>
        <translation>Recordatorio eliminado</translation>
    </message>
    <message>
        <source>Created with no date</source>
        <translation>Creado sin fecha</translation>
    </message>
    <message>
        <source>Created for %@</source>
        <translation>Creado para %@</translation>
    </message>
    <message>
        <source>Accepted · in %@</source>
        <translation>Aceptado · en %@</translation>
    </message>
    <message>
        <source>Suggestion dismissed</source>
        <translation>Sugerencia descartada</translation>
    </message>
    <message>
        <source>List deleted. Its reminders stay, without a list.</source>
        <translation>Lista eliminada. Sus recordatorios se conservan, sin lista.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n to %@</source>
        <translation>
            <numerusform>Se movió %n a %@</numerusform>
            <numerusform>Se movieron %n a %@</numerusform>
        </translation>
    </message>
    <message>
        <source>Rename and change color</source>
        <translation>Cambiar nombre y color</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message>
        <source>Team settings</source>
        <translation>Configuración del equipo</translation>
    </message>
    <message>
        <source>%@ invited you to the %@ team</source>
        <translation>%@ te invitó al equipo %@</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Change color</source>
        <translation>Cambiar color</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Invitación</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Reuniones</translation>
    </message>
    <message>
        <source>Create team</source>
        <translation>Crear equipo</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>pelmoset %1 is ready. Restart the app to use the new version.</source>
        <translation>pelmoset %1 está listo. Reinicia la aplicación para usar la nueva versión.</translation>
    </message>
    <message>
        <source>You&apos;ll see and edit the notes in the team&apos;s folders. Your notes stay yours until you put them in a folder.</source>
        <translation>Verás y editarás las notas de las carpetas del equipo. Tus notas seguirán siendo tuyas hasta que las pongas en una carpeta.</translation>
    </message>
    <message>
        <source>Join the team</source>
        <translation>Unirme al equipo</translation>
    </message>
    <message>
        <source>Invitation valid until %@</source>
        <translation>Invitación válida hasta %@</translation>
    </message>
    <message>
        <source>Hyacinth</source>
        <extracomment>A color name</extracomment>
        <translation>Jacinto</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>A color name</extracomment>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Gold</source>
        <extracomment>A color name</extracomment>
        <translation>Dorado</translation>
    </message>
    <message>
        <source>Clay</source>
        <extracomment>A color name</extracomment>
        <translation>Arcilla</translation>
    </message>
    <message>
        <source>Graphite</source>
        <extracomment>A color name</extracomment>
        <translation>Grafito</translation>
    </message>
    <message>
        <source>Everyone in the %@ team will see this folder.</source>
        <translation>Todo el equipo %@ verá esta carpeta.</translation>
    </message>
    <message>
        <source>Only you will see this folder.</source>
        <translation>Solo tú verás esta carpeta.</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>Nombre de la carpeta</translation>
    </message>
    <message>
        <source>Create folder</source>
        <translation>Crear carpeta</translation>
    </message>
    <message>
        <source>Edit folder</source>
        <translation>Editar carpeta</translation>
    </message>
    <message>
        <source>Only you will see the new name and color.</source>
        <translation>Solo tú verás el nuevo nombre y color.</translation>
    </message>
    <message>
        <source>The whole team will see the new name and color.</source>
        <translation>Todo el equipo verá el nuevo nombre y color.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Edit list</source>
        <translation>Editar lista</translation>
    </message>
    <message>
        <source>List name</source>
        <translation>Nombre de la lista</translation>
    </message>
    <message>
        <source>You&apos;ll be the team&apos;s owner and can invite people later.</source>
        <translation>Tendrás la propiedad del equipo y podrás invitar a otras personas más adelante.</translation>
    </message>
    <message>
        <source>Team name</source>
        <translation>Nombre del equipo</translation>
    </message>
    <message>
        <source>Only you will see this list. pelmoset will start suggesting tasks for it.</source>
        <translation>Solo tú verás esta lista. pelmoset empezará a sugerir tareas para ella.</translation>
    </message>
    <message>
        <source>Create list</source>
        <translation>Crear lista</translation>
    </message>
    <message>
        <source>Name and color</source>
        <translation>Nombre y color</translation>
    </message>
    <message>
        <source>Too many invitations today. Try again tomorrow.</source>
        <translation>Demasiadas invitaciones por hoy. Vuelve a intentarlo mañana.</translation>
    </message>
    <message>
        <source>The team needs at least one owner.</source>
        <translation>El equipo necesita al menos un propietario.</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Equipo</translation>
    </message>
    <message>
        <source>Only the owner changes the name and color.</source>
        <translation>Solo los propietarios pueden cambiar el nombre y el color.</translation>
    </message>
    <message>
        <source>Invite link</source>
        <translation>Enlace de invitación</translation>
    </message>
    <message>
        <source>Whoever opens the link joins as a member. A new link turns off the current one.</source>
        <translation>Quien abra el enlace se unirá como miembro. Un enlace nuevo desactiva el actual.</translation>
    </message>
    <message>
        <source>Generate a new link</source>
        <translation>Generar un enlace nuevo</translation>
    </message>
    <message>
        <source>Leave team</source>
        <translation>Salir del equipo</translation>
    </message>
    <message>
        <source>You&apos;re the only owner. Hand ownership to someone or delete the team.</source>
        <translation>No hay otro propietario aparte de ti. Transfiere la propiedad a alguien o elimina el equipo.</translation>
    </message>
    <message>
        <source>Delete team</source>
        <translation>Eliminar equipo</translation>
    </message>
    <message>
        <source>Deletes the team, its folders and their notes for everyone. Notes without a folder go to each person&apos;s Personal.</source>
        <translation>Elimina el equipo, sus carpetas y las notas que contienen para todos. Las notas sin carpeta pasan al equipo Personal de cada persona.</translation>
    </message>
    <message>
        <source>People</source>
        <translation>Personas</translation>
    </message>
    <message>
        <source>ana@example.com, bia@example.com</source>
        <extracomment>Example addresses in the invitation field: keep the form; the names may be local ones.</extracomment>
        <translation>ana@example.com, bea@example.com</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Invitar</translation>
    </message>
    <message>
        <source>Type one or more emails, separated by commas.</source>
        <translation>Escribe uno o varios correos electrónicos, separados por comas.</translation>
    </message>
    <message>
        <source>Only the owner invites and changes roles.</source>
        <translation>Solo los propietarios pueden invitar y cambiar roles.</translation>
    </message>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n persona</numerusform>
            <numerusform>%n personas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n carpeta</numerusform>
            <numerusform>%n carpetas</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete the %@ team? Its folders and their notes are deleted. Each person&apos;s notes without a folder go to their Personal.</source>
        <translation>¿Eliminar el equipo %@? Se eliminarán sus carpetas y las notas que contienen. Las notas sin carpeta de cada persona pasarán a su equipo Personal.</translation>
    </message>
    <message>
        <source>%@ (you)</source>
        <translation>%@ (tú)</translation>
    </message>
    <message>
        <source>Owner</source>
        <extracomment>A person&apos;s role in a team.</extracomment>
        <translation>Propietario</translation>
    </message>
    <message>
        <source>Member</source>
        <translation>Miembro</translation>
    </message>
    <message>
        <source>Remove from team</source>
        <translation>Quitar del equipo</translation>
    </message>
    <message>
        <source>Pending · until %@</source>
        <translation>Pendiente · hasta %@</translation>
    </message>
    <message>
        <source>Pending</source>
        <extracomment>An invitation not answered yet.</extracomment>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Reenviar</translation>
    </message>
    <message>
        <source>Cancel invitation</source>
        <translation>Cancelar invitación</translation>
    </message>
    <message numerus="yes">
        <source>Personal · %n notes</source>
        <translation>
            <numerusform>Personal · %n nota</numerusform>
            <numerusform>Personal · %n notas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %1 · %n notes</source>
        <extracomment>%1 is the count of people (&quot;2 people&quot;, &quot;1 person&quot;); the plural form is of the notes.</extracomment>
        <translation>
            <numerusform>Equipo · %1 · %n nota</numerusform>
            <numerusform>Equipo · %1 · %n notas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %n notes</source>
        <translation>
            <numerusform>Equipo · %n nota</numerusform>
            <numerusform>Equipo · %n notas</numerusform>
        </translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in: this computer has no system keychain to keep your sign-in. Install and start one that offers the Secret Service, such as GNOME Keyring or KeePassXC, then try again.</source>
        <translation>No se pudo iniciar sesión: este ordenador no tiene un llavero del sistema donde guardarla. Instala e inicia uno que ofrezca el Secret Service, como GNOME Keyring o KeePassXC, y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>A note isn&apos;t being saved</source>
        <translation>Una nota no se está guardando</translation>
    </message>
    <message>
        <source>Your notes&apos; file was damaged</source>
        <translation>El archivo de tus notas estaba dañado</translation>
    </message>
    <message>
        <source>The disk is full, so “%1” isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>El disco está lleno, así que «%1» no se está guardando. Libera espacio y deja pelmoset abierto: guardará lo que conserva en cuanto haya sitio.</translation>
    </message>
    <message>
        <source>“%1” isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>«%1» no se está guardando: pelmoset no puede escribir en su almacenamiento. Deja pelmoset abierto o se perderá lo que conserva de esta nota.</translation>
    </message>
    <message>
        <source>pelmoset made a new one and copied into it what could still be read of the notes and audio not yet sent; your synced notes come back from the server. The damaged file was kept at %1</source>
        <translation>pelmoset creó uno nuevo y copió en él lo que aún se podía leer de las notas y el audio sin enviar; tus notas sincronizadas vuelven desde el servidor. El archivo dañado se guardó en %1</translation>
    </message>
    <message>
        <source>The disk is full, so this note isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>El disco está lleno, así que esta nota no se está guardando. Libera espacio y deja pelmoset abierto: guardará lo que conserva en cuanto haya sitio.</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Esta nota no se está guardando: pelmoset no puede escribir en su almacenamiento. Deja pelmoset abierto o se perderá lo que conserva de esta nota.</translation>
    </message>
    <message>
        <source>Your notes need a newer pelmoset</source>
        <translation>Tus notas necesitan un pelmoset más reciente</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t open your notes</source>
        <translation>pelmoset no puede abrir tus notas</translation>
    </message>
    <message>
        <source>They were saved by a newer version of pelmoset. Install that version to open them; this one leaves them as they are.</source>
        <translation>Las guardó una versión más reciente de pelmoset. Instala esa versión para abrirlas; esta las deja tal como están.</translation>
    </message>
    <message>
        <source>The file they are kept in isn&apos;t readable. Keep a copy of it before you do anything else with it.</source>
        <translation>El archivo en el que se guardan no se puede leer. Haz una copia antes de hacer cualquier otra cosa con él.</translation>
    </message>
    <message>
        <source>The disk is full. Free some space, then open pelmoset again.</source>
        <translation>El disco está lleno. Libera espacio y vuelve a abrir pelmoset.</translation>
    </message>
    <message>
        <source>The file or its folder can&apos;t be opened, or another pelmoset is using it. Check that the folder exists and can be written, then open pelmoset again.</source>
        <translation>No se puede abrir el archivo o su carpeta, o lo está usando otro pelmoset. Comprueba que la carpeta existe y se puede escribir en ella, y vuelve a abrir pelmoset.</translation>
    </message>
    <message>
        <source>Open pelmoset again; if this stays, keep a copy of the file.</source>
        <translation>Vuelve a abrir pelmoset; si esto persiste, haz una copia del archivo.</translation>
    </message>
    <message>
        <source>Nothing was changed or deleted. Your notes are in %1</source>
        <translation>No se cambió ni se eliminó nada. Tus notas están en %1</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>¿Salir sin guardar?</translation>
    </message>
    <message>
        <source>A note couldn&apos;t be saved. What pelmoset still holds of it is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>No se pudo guardar una nota. Lo que pelmoset aún conserva de ella se pierde si sale ahora; déjalo abierto hasta que haya sitio en el disco o el almacenamiento vuelva a funcionar.</translation>
    </message>
    <message>
        <source>Some notes couldn&apos;t be saved. What pelmoset still holds of them is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>No se pudieron guardar algunas notas. Lo que pelmoset aún conserva de ellas se pierde si sale ahora; déjalo abierto hasta que haya sitio en el disco o el almacenamiento vuelva a funcionar.</translation>
    </message>
    <message>
        <source>Quit anyway</source>
        <translation>Salir de todos modos</translation>
    </message>
    <message>
        <source>Keep pelmoset open</source>
        <translation>Dejar pelmoset abierto</translation>
    </message>
    <message>
        <source>Quit pelmoset</source>
        <translation>Salir de pelmoset</translation>
    </message>
    <message>
        <source>pelmoset quits once the recording has stopped and its notes are saved.</source>
        <translation>pelmoset se cierra en cuanto la grabación se detenga y sus notas se guarden.</translation>
    </message>
    <message>
        <source>About pelmoset</source>
        <extracomment>The About window&apos;s title: the product name, kept as it is.</extracomment>
        <translation>Acerca de pelmoset</translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>The About window: this build&apos;s version number.</extracomment>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Fuentes</translation>
    </message>
    <message>
        <source>Libraries</source>
        <translation>Bibliotecas</translation>
    </message>
    <message>
        <source>Settings…</source>
        <extracomment>The application menu: opens the account page, where the settings are.</extracomment>
        <translation>Ajustes…</translation>
    </message>
    <message>
        <source>Close Window</source>
        <extracomment>The File menu: hides the main window into the tray, or quits where there is no tray.</extracomment>
        <translation>Cerrar ventana</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Find in note</source>
        <extracomment>The note&apos;s find bar: what to look for.</extracomment>
        <translation>Buscar en la nota</translation>
    </message>
    <message>
        <source>Previous match</source>
        <extracomment>The note&apos;s find bar: go to the previous match.</extracomment>
        <translation>Coincidencia anterior</translation>
    </message>
    <message>
        <source>Next match</source>
        <extracomment>The note&apos;s find bar: go to the next match.</extracomment>
        <translation>Siguiente coincidencia</translation>
    </message>
    <message>
        <source>No matches</source>
        <extracomment>The note&apos;s find bar: the query is nowhere in the note.</extracomment>
        <translation>Sin coincidencias</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The note&apos;s find bar: the current match and how many there are (&quot;2 of 5&quot;).</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>The recording stopped when pelmoset quit unexpectedly. The note keeps what was recorded until then.</source>
        <translation>La grabación se detuvo cuando pelmoset se cerró de forma inesperada. La nota conserva lo grabado hasta entonces.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update pelmoset with your system&apos;s package manager to continue.</source>
        <translation>Esta versión de la aplicación ya no envía notas. Actualiza pelmoset con el gestor de paquetes del sistema para continuar.</translation>
    </message>
    <message>
        <source>The disk is full, so some of your notes from pelmoset aren&apos;t stored here. Free some space and keep pelmoset open: they are stored once there is room.</source>
        <translation>El disco está lleno, así que algunas de tus notas de pelmoset no están guardadas aquí. Libera espacio y deja pelmoset abierto: se guardan en cuanto haya sitio.</translation>
    </message>
    <message>
        <source>Your notes&apos; file was set aside</source>
        <translation>El archivo de tus notas se ha apartado</translation>
    </message>
    <message>
        <source>pelmoset started again with a new file, and your synced notes come back from the server. Notes and changes not yet sent to the server are only in the file set aside, kept at %1</source>
        <translation>pelmoset ha empezado de nuevo con un archivo nuevo, y tus notas sincronizadas vuelven del servidor. Las notas y los cambios aún no enviados al servidor solo están en el archivo apartado, guardado en %1</translation>
    </message>
    <message>
        <source>Not recording</source>
        <translation>Sin grabar</translation>
    </message>
    <message>
        <source>Recording for less than a minute</source>
        <translation>Grabando desde hace menos de un minuto</translation>
    </message>
    <message>
        <source>Recording for %1 min</source>
        <translation>Grabando desde hace %1 min</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: the file pelmoset keeps your notes in was replaced or moved while pelmoset was open. Put the file back and keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Esta nota no se está guardando: el archivo donde pelmoset guarda tus notas se reemplazó o se movió mientras pelmoset estaba abierto. Vuelve a poner el archivo y mantén pelmoset abierto, o se perderá lo que guarda de esta nota.</translation>
    </message>
    <message>
        <source>pelmoset can set this file aside, under a new name beside it, and start again with your notes from the server. Notes and changes not yet sent to the server are only in this file: the new one won&apos;t have them.</source>
        <translation>pelmoset puede apartar este archivo, con un nombre nuevo a su lado, y empezar de nuevo con tus notas del servidor. Las notas y los cambios aún no enviados al servidor solo están en este archivo: el nuevo no los tendrá.</translation>
    </message>
    <message>
        <source>pelmoset couldn&apos;t set the file aside. Nothing was changed.</source>
        <translation>pelmoset no pudo apartar el archivo. No se cambió nada.</translation>
    </message>
    <message>
        <source>Set It Aside and Start Again</source>
        <translation>Apartar y empezar de nuevo</translation>
    </message>
</context>
<context>
    <name>tessaline::MarkdownTextView</name>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Spelling and Grammar</source>
        <translation>Ortografía y gramática</translation>
    </message>
    <message>
        <source>Check Spelling While Typing</source>
        <translation>Revisar la ortografía al escribir</translation>
    </message>
    <message>
        <source>Check Grammar With Spelling</source>
        <translation>Revisar la gramática con la ortografía</translation>
    </message>
    <message>
        <source>Correct Spelling Automatically</source>
        <translation>Corregir la ortografía automáticamente</translation>
    </message>
    <message>
        <source>Smart Quotes</source>
        <translation>Comillas tipográficas</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Soltar</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Deshacer %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rehacer %1</translation>
    </message>
</context>
</TS>

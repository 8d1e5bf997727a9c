<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Pelmoset</name>
    <message>
        <source>No connection to the server. Try again.</source>
        <translation>Sem conexão com o servidor. Tente novamente.</translation>
    </message>
    <message>
        <source>That didn&apos;t work. Try again.</source>
        <translation>Não deu certo. Tente novamente.</translation>
    </message>
    <message>
        <source>The notes of the %@ team on this computer haven&apos;t synced yet. Wait and try again.</source>
        <translation>As notas da equipe %@ neste computador ainda não foram sincronizadas. Aguarde e tente novamente.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Conta</translation>
    </message>
    <message>
        <source>Computer permissions</source>
        <translation>Permissões do computador</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Sair</translation>
    </message>
    <message numerus="yes">
        <source>%n notes only you can see are deleted.</source>
        <translation>
            <numerusform>%n nota que só você vê será excluída.</numerusform>
            <numerusform>%n notas que só você vê serão excluídas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %@ team is deleted, with %n notes.</source>
        <translation>
            <numerusform>A equipe %@ será excluída, com %n nota.</numerusform>
            <numerusform>A equipe %@ será excluída, com %n notas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes stay in the %@ team, with your name.</source>
        <translation>
            <numerusform>%n nota continua na equipe %@, com o seu nome.</numerusform>
            <numerusform>%n notas continuam na equipe %@, com o seu nome.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes on this computer haven&apos;t synced yet.</source>
        <translation>
            <numerusform>%n nota neste computador ainda não foi sincronizada.</numerusform>
            <numerusform>%n notas neste computador ainda não foram sincronizadas.</numerusform>
        </translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ team. Hand its ownership to someone else before deleting the account.</source>
        <translation>Você é o único proprietário da equipe %@. Transfira a propriedade dela para outra pessoa antes de excluir a conta.</translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ teams. Hand their ownership to someone else before deleting the account.</source>
        <translation>Você é o único proprietário das equipes %@. Transfira a propriedade delas para outra pessoa antes de excluir a conta.</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>When a computer was last used.</extracomment>
        <translation>agora mesmo</translation>
    </message>
    <message>
        <source>account.recording.title</source>
        <extracomment>The title of the account page&apos;s recording section. Not English text: the English interface shows &quot;Recording&quot;.</extracomment>
        <translation>Gravação</translation>
    </message>
    <message>
        <source>%@ · in use now</source>
        <translation>%@ · em uso agora</translation>
    </message>
    <message>
        <source>%@ · used %@</source>
        <translation>%@ · usado %@</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Seu nome</translation>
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
        <translation>Igual ao do sistema</translation>
    </message>
    <message>
        <source>The new language shows up when you open pelmoset again.</source>
        <translation>O novo idioma aparece quando você abrir o pelmoset de novo.</translation>
    </message>
    <message>
        <source>Show the marker when pelmoset is in the background</source>
        <translation>Mostrar o marcador quando o pelmoset estiver em segundo plano</translation>
    </message>
    <message>
        <source>Alert me when a call starts</source>
        <translation>Avisar quando uma chamada começar</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Abrir ao iniciar a sessão</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>Lembretes</translation>
    </message>
    <message>
        <source>Remind me of reminders without a time at</source>
        <translation>Avisar sobre lembretes sem horário às</translation>
    </message>
    <message>
        <source>Notify me when a meeting&apos;s suggestions arrive</source>
        <translation>Notificar quando chegarem as sugestões de uma reunião</translation>
    </message>
    <message>
        <source>A reminder with a time rings at that time. Suggestions notify once per meeting, only when there are some.</source>
        <translation>Um lembrete com horário toca nesse horário. As sugestões notificam uma vez por reunião, só quando houver alguma.</translation>
    </message>
    <message>
        <source>Sign out of the account</source>
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Excluir conta</translation>
    </message>
    <message>
        <source>Deletes your Personal team and its notes. Notes in teams with other people stay in those teams.</source>
        <translation>Exclui a sua equipe Pessoal e as notas dela. As notas em equipes com outras pessoas continuam nessas equipes.</translation>
    </message>
    <message>
        <source>This computer</source>
        <translation>Este computador</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Disconnect %@?</source>
        <translation>Desconectar %@?</translation>
    </message>
    <message>
        <source>It leaves your account. If it&apos;s recording, the recording stops.</source>
        <translation>Ele sai da sua conta. Se estiver gravando, a gravação para.</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>Excluir sua conta?</translation>
    </message>
    <message>
        <source>Hand over your teams first</source>
        <translation>Transfira suas equipes primeiro</translation>
    </message>
    <message>
        <source>Sign out of your account?</source>
        <translation>Sair da sua conta?</translation>
    </message>
    <message>
        <source>Your notes stay on this computer and sync when you sign in again.</source>
        <translation>Suas notas continuam neste computador e são sincronizadas quando você entrar de novo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in with this account. Try again or use another account.</source>
        <translation>Não foi possível entrar com esta conta. Tente novamente ou use outra conta.</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in. The window was closed before the end. Try again.</source>
        <translation>Não foi possível entrar. A janela foi fechada antes do fim. Tente novamente.</translation>
    </message>
    <message>
        <source>Sign in to pelmoset</source>
        <translation>Entrar no pelmoset</translation>
    </message>
    <message>
        <source>Your notes stay in your account and open on any computer.</source>
        <translation>Suas notas ficam na sua conta e abrem em qualquer computador.</translation>
    </message>
    <message>
        <source>Sign in with the browser</source>
        <translation>Entrar pelo navegador</translation>
    </message>
    <message>
        <source>You choose Google or Apple on the pelmoset website.</source>
        <translation>Você escolhe Google ou Apple no site do pelmoset.</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Entrando…</translation>
    </message>
    <message>
        <source>Continue in the browser</source>
        <translation>Continue no navegador</translation>
    </message>
    <message>
        <source>We opened the pelmoset website. Sign in with Google or Apple, and pelmoset comes back on its own.</source>
        <translation>Abrimos o site do pelmoset. Entre com Google ou Apple, e o pelmoset volta sozinho.</translation>
    </message>
    <message>
        <source>Waiting for you to sign in through the browser…</source>
        <translation>Aguardando você entrar pelo navegador…</translation>
    </message>
    <message>
        <source>Reopen the page</source>
        <translation>Abrir a página de novo</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Sign in as %1?</source>
        <translation>Entrar como %1?</translation>
    </message>
    <message>
        <source>%1&apos;s account. If you didn&apos;t just ask to sign in on the website, cancel.</source>
        <translation>Conta de %1. Se você não acabou de pedir para entrar pelo site, cancele.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note</source>
        <translation>Não foi possível excluir a nota</translation>
    </message>
    <message>
        <source>This computer was disconnected</source>
        <translation>Este computador foi desconectado</translation>
    </message>
    <message>
        <source>The account was deleted</source>
        <translation>A conta foi excluída</translation>
    </message>
    <message>
        <source>This invitation expired</source>
        <translation>Este convite expirou</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the invitation</source>
        <translation>Não foi possível abrir o convite</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the folder</source>
        <translation>Não foi possível excluir a pasta</translation>
    </message>
    <message>
        <source>The note is still being recorded.</source>
        <translation>A nota ainda está sendo gravada.</translation>
    </message>
    <message>
        <source>Only whoever recorded it or a team owner can delete this note.</source>
        <translation>Só quem gravou esta nota ou um proprietário da equipe pode excluí-la.</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note. Try again.</source>
        <translation>Não foi possível excluir a nota. Tente novamente.</translation>
    </message>
    <message>
        <source>The disconnection was made on another device. Your notes stay here and sync when you sign in again.</source>
        <translation>A desconexão foi feita em outro dispositivo. Suas notas continuam aqui e são sincronizadas quando você entrar de novo.</translation>
    </message>
    <message>
        <source>The account was deleted on another device. The notes on this computer were deleted too.</source>
        <translation>A conta foi excluída em outro dispositivo. As notas neste computador também foram excluídas.</translation>
    </message>
    <message>
        <source>Ask whoever invited you for a new invitation.</source>
        <translation>Peça um novo convite a quem convidou você.</translation>
    </message>
    <message>
        <source>Check your connection and open the link again.</source>
        <translation>Verifique sua conexão e abra o link de novo.</translation>
    </message>
    <message>
        <source>Check your connection and try again.</source>
        <translation>Verifique sua conexão e tente novamente.</translation>
    </message>
    <message>
        <source>pelmoset</source>
        <extracomment>The application menu: the product name, kept as it is.</extracomment>
        <translation>pelmoset</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>New note</source>
        <translation>Nova nota</translation>
    </message>
    <message numerus="yes">
        <source>It&apos;s only been %n minute(s). If the meeting isn&apos;t over, keep recording.</source>
        <translation>
            <numerusform>Passou só %n minuto. Se a reunião ainda não acabou, continue gravando.</numerusform>
            <numerusform>Passaram só %n minutos. Se a reunião ainda não acabou, continue gravando.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop recording?</source>
        <translation>Parar a gravação?</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Keep recording</source>
        <translation>Continuar gravando</translation>
    </message>
    <message>
        <source>Delete the %1 folder?</source>
        <translation>Excluir a pasta %1?</translation>
    </message>
    <message>
        <source>The notes stay in the team, without a folder. Each note stays visible only to whoever recorded it.</source>
        <translation>As notas continuam na equipe, sem pasta. Cada nota fica visível só para quem a gravou.</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Excluir pasta</translation>
    </message>
    <message>
        <source>Delete this note?</source>
        <translation>Excluir esta nota?</translation>
    </message>
    <message>
        <source>It&apos;s deleted for everyone in the team, with the audio and the transcript.</source>
        <translation>Ela será excluída para todos na equipe, com o áudio e a transcrição.</translation>
    </message>
    <message>
        <source>It&apos;s deleted with the audio and the transcript.</source>
        <translation>Ela será excluída com o áudio e a transcrição.</translation>
    </message>
    <message>
        <source>Delete note</source>
        <translation>Excluir nota</translation>
    </message>
    <message>
        <source>Personal</source>
        <comment>The name of the personal team</comment>
        <translation>Pessoal</translation>
    </message>
    <message>
        <source>You</source>
        <extracomment>A transcript&apos;s speakers: you, then the other side of the call.</extracomment>
        <translation>Você</translation>
    </message>
    <message>
        <source>%@ · %@</source>
        <comment>A reminder notice&apos;s body: the day and time, then the team.</comment>
        <translation>%@ · %@</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Carregando</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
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
        <translation>Sem pasta</translation>
    </message>
    <message>
        <source>No folder, only who recorded it</source>
        <translation>Sem pasta, só quem gravou</translation>
    </message>
    <message>
        <source>No folder, only you</source>
        <translation>Sem pasta, só você</translation>
    </message>
    <message>
        <source>Another team</source>
        <translation>Outra equipe</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mais</translation>
    </message>
    <message>
        <source>Your session ended. Your notes stay here and are sent when you sign in again.</source>
        <translation>Sua sessão terminou. Suas notas continuam aqui e são enviadas quando você entrar de novo.</translation>
    </message>
    <message>
        <source>Your notes could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Não foi possível carregar suas notas do pelmoset. O app tenta de novo a cada minuto.</translation>
    </message>
    <message>
        <source>Your folders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Não foi possível carregar suas pastas do pelmoset. O app tenta de novo a cada minuto.</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>Não foi possível carregar seus lembretes do pelmoset. O app tenta de novo a cada minuto.</translation>
    </message>
    <message>
        <source>No connection to pelmoset. Recording continues and the note is sent later.</source>
        <translation>Sem conexão com o pelmoset. A gravação continua e a nota é enviada depois.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update the app to continue.</source>
        <translation>Esta versão do app não envia mais notas. Atualize o app para continuar.</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>A button: install the new version of the application.</extracomment>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Good morning</source>
        <translation>Bom dia</translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <translation>Boa tarde</translation>
    </message>
    <message>
        <source>Good evening</source>
        <translation>Boa noite</translation>
    </message>
    <message>
        <source>Good morning, %@</source>
        <translation>Bom dia, %@</translation>
    </message>
    <message>
        <source>Good afternoon, %@</source>
        <translation>Boa tarde, %@</translation>
    </message>
    <message>
        <source>Good evening, %@</source>
        <translation>Boa noite, %@</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders</source>
        <translation>
            <numerusform>%n lembrete</numerusform>
            <numerusform>%n lembretes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n overdue</source>
        <translation>
            <numerusform>%n atrasado</numerusform>
            <numerusform>%n atrasados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n this week</source>
        <translation>
            <numerusform>%n nesta semana</numerusform>
            <numerusform>%n nesta semana</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n meetings</source>
        <translation>
            <numerusform>%n reunião</numerusform>
            <numerusform>%n reuniões</numerusform>
        </translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoje</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>Agendados</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Sugestões</translation>
    </message>
    <message>
        <source>suggested</source>
        <extracomment>Where a list&apos;s count of open reminders stands, for the list of suggestions.</extracomment>
        <translation>sugeridos</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>Pessoal</translation>
    </message>
    <message>
        <source>only you</source>
        <extracomment>Where a note is filed: only you can see it.</extracomment>
        <translation>só você</translation>
    </message>
    <message>
        <source>Latest notes</source>
        <translation>Notas recentes</translation>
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
        <translation>Lembretes pendentes</translation>
    </message>
    <message>
        <source>No notes in this folder. Create a note here or pick this folder in a note.</source>
        <translation>Nenhuma nota nesta pasta. Crie uma nota aqui ou escolha esta pasta em uma nota.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Searches the titles and notes you can see.</source>
        <translation>Busca nos títulos e nas notas que você pode ver.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>Nada encontrado.</translation>
    </message>
    <message>
        <source>New note in</source>
        <translation>Nova nota em</translation>
    </message>
    <message>
        <source>No notes yet</source>
        <translation>Nenhuma nota ainda</translation>
    </message>
    <message>
        <source>Loading your notes…</source>
        <translation>Carregando suas notas…</translation>
    </message>
    <message>
        <source>Your notes could not be loaded.</source>
        <translation>Não foi possível carregar suas notas.</translation>
    </message>
    <message>
        <source>When the meeting starts, create a new note.</source>
        <translation>Quando a reunião começar, crie uma nova nota.</translation>
    </message>
    <message>
        <source>Open note</source>
        <translation>Abrir nota</translation>
    </message>
    <message>
        <source>Delete note…</source>
        <translation>Excluir nota…</translation>
    </message>
    <message>
        <source>%1 edited this note while you were writing. This is the version that was saved.</source>
        <translation>%1 editou esta nota enquanto você escrevia. Esta é a versão que foi salva.</translation>
    </message>
    <message>
        <source>Someone else edited this note while you were writing. This is the version that was saved.</source>
        <translation>Outra pessoa editou esta nota enquanto você escrevia. Esta é a versão que foi salva.</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Ontem</translation>
    </message>
    <message>
        <source>Resumed · </source>
        <extracomment>Followed by the time the recording resumed.</extracomment>
        <translation>Retomada · </translation>
    </message>
    <message>
        <source>AI title</source>
        <translation>Título por IA</translation>
    </message>
    <message>
        <source>Writing the note…</source>
        <translation>Escrevendo a nota…</translation>
    </message>
    <message>
        <source>Review</source>
        <extracomment>A button: look through the meeting&apos;s suggested tasks.</extracomment>
        <translation>Revisar</translation>
    </message>
    <message numerus="yes">
        <source>pelmoset heard %n tasks for you in this meeting.</source>
        <translation>
            <numerusform>O pelmoset ouviu %n tarefa para você nesta reunião.</numerusform>
            <numerusform>O pelmoset ouviu %n tarefas para você nesta reunião.</numerusform>
        </translation>
    </message>
    <message>
        <source>Write your notes</source>
        <translation>Escreva suas notas</translation>
    </message>
    <message>
        <source>Loading the transcript…</source>
        <translation>Carregando a transcrição…</translation>
    </message>
    <message>
        <source>No connection. Open the note again when the connection is back.</source>
        <translation>Sem conexão. Abra a nota de novo quando a conexão voltar.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the transcript.</source>
        <translation>Não foi possível carregar a transcrição.</translation>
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
        <translation>Não foi possível continuar a gravação. Verifique sua conexão e tente novamente.</translation>
    </message>
    <message>
        <source>Note</source>
        <comment>The tab with the note the AI wrote</comment>
        <translation>Nota</translation>
    </message>
    <message>
        <source>My notes</source>
        <translation>Minhas notas</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transcrição</translation>
    </message>
    <message>
        <source>Nothing was said in this meeting</source>
        <translation>Nada foi dito nesta reunião</translation>
    </message>
    <message>
        <source>Couldn&apos;t write the notes.</source>
        <translation>Não foi possível escrever as notas.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Edited by %1</source>
        <translation>Editada por %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t try again right now. Try in a moment.</source>
        <translation>Não foi possível tentar de novo agora. Tente daqui a pouco.</translation>
    </message>
    <message>
        <source>No connection. Try again in a moment.</source>
        <translation>Sem conexão. Tente novamente daqui a pouco.</translation>
    </message>
    <message>
        <source>Remove from the folder?</source>
        <translation>Remover da pasta?</translation>
    </message>
    <message>
        <source>You&apos;ll stop seeing this note.</source>
        <translation>Você vai deixar de ver esta nota.</translation>
    </message>
    <message>
        <source>Remove from folder</source>
        <translation>Remover da pasta</translation>
    </message>
    <message>
        <source>Continue recording</source>
        <translation>Continuar a gravação</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>You can copy the note once it&apos;s written.</source>
        <translation>Você pode copiar a nota quando ela estiver pronta.</translation>
    </message>
    <message>
        <source>Them</source>
        <translation>Eles</translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>A notice&apos;s kind, over its text: a call started.</extracomment>
        <translation>Chamada</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Lembrete</translation>
    </message>
    <message>
        <source>Recording stopped</source>
        <translation>Gravação interrompida</translation>
    </message>
    <message>
        <source>Snooze</source>
        <extracomment>A button: show the notice again later.</extracomment>
        <translation>Adiar</translation>
    </message>
    <message>
        <source>Call on %@. Record the meeting?</source>
        <translation>Chamada no %@. Gravar a reunião?</translation>
    </message>
    <message>
        <source>We stopped recording after 15 minutes without sound.</source>
        <translation>Paramos de gravar após 15 minutos sem som.</translation>
    </message>
    <message>
        <source>We stopped recording because the call ended.</source>
        <translation>Paramos de gravar porque a chamada terminou.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln suggestions for you</source>
        <translation>
            <numerusform>%Ln sugestão para você</numerusform>
            <numerusform>%Ln sugestões para você</numerusform>
        </translation>
    </message>
    <message>
        <source>From %@.</source>
        <translation>De %@.</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln meetings.</source>
        <translation>
            <numerusform>De %Ln reunião.</numerusform>
            <numerusform>De %Ln reuniões.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record</source>
        <extracomment>A notice&apos;s button: start recording the call.</extracomment>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Complete</source>
        <extracomment>A button: mark the reminder done.</extracomment>
        <translation>Concluir</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Ver tudo</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Amanhã</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Atrasados</translation>
    </message>
    <message>
        <source>All caught up for today</source>
        <translation>Tudo em dia por hoje</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders tomorrow. See them in Scheduled.</source>
        <translation>
            <numerusform>%n lembrete amanhã. Veja em Agendados.</numerusform>
            <numerusform>%n lembretes amanhã. Veja em Agendados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing with a date.</source>
        <translation>Nada com data.</translation>
    </message>
    <message>
        <source>No open reminders.</source>
        <translation>Nenhum lembrete em aberto.</translation>
    </message>
    <message>
        <source>Date…</source>
        <extracomment>A button: choose a due date.</extracomment>
        <translation>Data…</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions to review</source>
        <translation>
            <numerusform>%n sugestão para revisar</numerusform>
            <numerusform>%n sugestões para revisar</numerusform>
        </translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Gravando</translation>
    </message>
    <message>
        <source>Sign in to see your reminders</source>
        <translation>Entre para ver seus lembretes</translation>
    </message>
    <message>
        <source>Your lists and notes show up here after you sign in.</source>
        <translation>Suas listas e notas aparecem aqui depois que você entrar.</translation>
    </message>
    <message>
        <source>New reminder</source>
        <translation>Novo lembrete</translation>
    </message>
    <message>
        <source>Open pelmoset</source>
        <translation>Abrir o pelmoset</translation>
    </message>
    <message>
        <source>Return to save</source>
        <translation>Enter para salvar</translation>
    </message>
    <message>
        <source>Recent meetings</source>
        <translation>Reuniões recentes</translation>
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
        <translation>Não foi possível salvar o nome. Verifique sua conexão e tente novamente.</translation>
    </message>
    <message>
        <source>Step 1 of 2</source>
        <translation>Etapa 1 de 2</translation>
    </message>
    <message>
        <source>What&apos;s your name?</source>
        <translation>Qual é o seu nome?</translation>
    </message>
    <message>
        <source>It appears on your notes and to the people in your teams.</source>
        <translation>Ele aparece nas suas notas e para as pessoas das suas equipes.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>We created your Personal team. Only you see what&apos;s in it.</source>
        <translation>Criamos a sua equipe Pessoal. Só você vê o que está nela.</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvando…</translation>
    </message>
    <message>
        <source>Couldn&apos;t ask for the permission. Try again.</source>
        <translation>Não foi possível pedir a permissão. Tente novamente.</translation>
    </message>
    <message>
        <source>Allow the microphone and the app audio to start.</source>
        <translation>Permita o microfone e o áudio dos apps para começar.</translation>
    </message>
    <message>
        <source>Access was denied. Turn it on in Settings.</source>
        <translation>O acesso foi negado. Ative nas Configurações.</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfone</translation>
    </message>
    <message>
        <source>To transcribe what you say.</source>
        <translation>Para transcrever o que você diz.</translation>
    </message>
    <message>
        <source>App audio</source>
        <translation>Áudio dos apps</translation>
    </message>
    <message>
        <source>To transcribe who&apos;s on the other side: Zoom, Meet, Teams, Slack.</source>
        <translation>Para transcrever quem está do outro lado: Zoom, Meet, Teams, Slack.</translation>
    </message>
    <message>
        <source>pelmoset records your microphone and the meeting app&apos;s audio, right from the computer.</source>
        <translation>O pelmoset grava o seu microfone e o áudio do app da reunião, direto do computador.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Permitido</translation>
    </message>
    <message>
        <source>Step 2 of 2</source>
        <translation>Etapa 2 de 2</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Começar</translation>
    </message>
    <message>
        <source>Do this later</source>
        <translation>Fazer isso depois</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Configurações</translation>
    </message>
    <message>
        <source>Allow</source>
        <extracomment>A button: grant the application access to this audio.</extracomment>
        <translation>Permitir</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the microphone. Your voice isn&apos;t being recorded.</source>
        <translation>O pelmoset não consegue usar o microfone. Sua voz não está sendo gravada.</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the apps&apos; audio. The other people aren&apos;t being recorded.</source>
        <translation>O pelmoset não consegue usar o áudio dos apps. As outras pessoas não estão sendo gravadas.</translation>
    </message>
    <message>
        <source>The live transcript stopped. Recording continues and the full transcript arrives later.</source>
        <translation>A transcrição ao vivo parou. A gravação continua e a transcrição completa chega depois.</translation>
    </message>
    <message>
        <source>Automatic (computer default)</source>
        <translation>Automático (padrão do computador)</translation>
    </message>
    <message>
        <source>The change applies from now on. What was already recorded stays as it is.</source>
        <translation>A mudança vale a partir de agora. O que já foi gravado continua como está.</translation>
    </message>
    <message>
        <source>Open the recording</source>
        <translation>Abrir a gravação</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Ouvindo…</translation>
    </message>
    <message>
        <source>Show transcript</source>
        <translation>Mostrar transcrição</translation>
    </message>
    <message>
        <source>Hide transcript</source>
        <translation>Ocultar transcrição</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>Próxima semana</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>Sem horário</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>The due time of a reminder.</extracomment>
        <translation>Horário</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Mês anterior</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Próximo mês</translation>
    </message>
    <message>
        <source>Remove the date</source>
        <translation>Remover a data</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>Sem data</translation>
    </message>
    <message>
        <source>See in Today ›</source>
        <translation>Ver em Hoje ›</translation>
    </message>
    <message>
        <source>See in Scheduled ›</source>
        <translation>Ver em Agendados ›</translation>
    </message>
    <message>
        <source>See in %@ ›</source>
        <translation>Ver em %@ ›</translation>
    </message>
    <message>
        <source>See in All ›</source>
        <translation>Ver em Todos ›</translation>
    </message>
    <message>
        <source>Alert on time</source>
        <translation>Alertar no horário</translation>
    </message>
    <message>
        <source>Alert at %@</source>
        <translation>Alertar às %@</translation>
    </message>
    <message>
        <source>Completed %@</source>
        <translation>Concluído em %@</translation>
    </message>
    <message>
        <source>Low urgency</source>
        <translation>Baixa urgência</translation>
    </message>
    <message>
        <source>Medium urgency</source>
        <translation>Média urgência</translation>
    </message>
    <message>
        <source>High urgency</source>
        <translation>Alta urgência</translation>
    </message>
    <message>
        <source>Low urgency because %@</source>
        <translation>Baixa urgência porque %@</translation>
    </message>
    <message>
        <source>Medium urgency because %@</source>
        <translation>Média urgência porque %@</translation>
    </message>
    <message>
        <source>High urgency because %@</source>
        <translation>Alta urgência porque %@</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>Reabrir</translation>
    </message>
    <message>
        <source>Open at the quote</source>
        <translation>Abrir no trecho</translation>
    </message>
    <message>
        <source>Write a description</source>
        <translation>Escreva uma descrição</translation>
    </message>
    <message>
        <source>Where it came from</source>
        <translation>De onde veio</translation>
    </message>
    <message>
        <source>No list</source>
        <translation>Sem lista</translation>
    </message>
    <message>
        <source>No urgency</source>
        <translation>Sem urgência</translation>
    </message>
    <message>
        <source>Saved</source>
        <extracomment>Said after a change was stored.</extracomment>
        <translation>Salvo</translation>
    </message>
    <message>
        <source>Delete reminder</source>
        <translation>Excluir lembrete</translation>
    </message>
    <message>
        <source>Your reminders live here</source>
        <translation>Seus lembretes ficam aqui</translation>
    </message>
    <message>
        <source>Write what you need to do, or let pelmoset listen. When someone asks you for something in a meeting, the suggestion shows up in Suggestions as soon as the meeting ends.</source>
        <translation>Escreva o que você precisa fazer ou deixe o pelmoset ouvir. Quando alguém pedir algo a você em uma reunião, a sugestão aparece em Sugestões assim que a reunião terminar.</translation>
    </message>
    <message>
        <source>Create the first reminder</source>
        <translation>Criar o primeiro lembrete</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders match this list.</source>
        <translation>
            <numerusform>%n lembrete combina com esta lista.</numerusform>
            <numerusform>%n lembretes combinam com esta lista.</numerusform>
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
            <numerusform>%n sem data em Todos ›</numerusform>
            <numerusform>%n sem data em Todos ›</numerusform>
        </translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>The heading of the completed reminders, followed by their count.</extracomment>
        <translation>Concluídos</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>Próximos</translation>
    </message>
    <message numerus="yes">
        <source>%n open</source>
        <translation>
            <numerusform>%n em aberto</numerusform>
            <numerusform>%n em aberto</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>%n concluído</numerusform>
            <numerusform>%n concluídos</numerusform>
        </translation>
    </message>
    <message>
        <source>Moved to %@</source>
        <extracomment>The place a reminder went to: a team, a list or a day.</extracomment>
        <translation>Movido para %@</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded.</source>
        <translation>Não foi possível carregar seus lembretes.</translation>
    </message>
    <message>
        <source>Nothing for today.</source>
        <translation>Nada para hoje.</translation>
    </message>
    <message>
        <source>Another list already has this name.</source>
        <translation>Já existe uma lista com esse nome.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the list. Try again.</source>
        <translation>Não foi possível salvar a lista. Tente novamente.</translation>
    </message>
    <message numerus="yes">
        <source>These %n items share a subject, and none of your lists fits them.</source>
        <translation>
            <numerusform>%n item tem um assunto que não cabe em nenhuma das suas listas.</numerusform>
            <numerusform>Estes %n itens têm um assunto em comum, e nenhuma das suas listas combina com eles.</numerusform>
        </translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>Create the list</source>
        <translation>Criar a lista</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Nova lista</translation>
    </message>
    <message numerus="yes">
        <source>Move the %n</source>
        <translation>
            <numerusform>Mover o %n</numerusform>
            <numerusform>Mover os %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to the list</source>
        <translation>Mover para a lista</translation>
    </message>
    <message>
        <source>Keep</source>
        <extracomment>A button: leave the reminder in the list it is in.</extracomment>
        <translation>Manter</translation>
    </message>
    <message>
        <source>Accept</source>
        <extracomment>A button: make the suggested task a reminder.</extracomment>
        <translation>Aceitar</translation>
    </message>
    <message numerus="yes">
        <source>Accept all %n</source>
        <translation>
            <numerusform>Aceitar %n</numerusform>
            <numerusform>Aceitar todas as %n</numerusform>
        </translation>
    </message>
    <message>
        <source>New list: %@</source>
        <translation>Nova lista: %@</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Descartar</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions</source>
        <translation>
            <numerusform>%n sugestão</numerusform>
            <numerusform>%n sugestões</numerusform>
        </translation>
    </message>
    <message>
        <source>No meeting</source>
        <translation>Sem reunião</translation>
    </message>
    <message>
        <source>Nothing left to review.</source>
        <translation>Nada mais para revisar.</translation>
    </message>
    <message>
        <source>pelmoset reads each meeting when it ends and suggests what it heard as your task.</source>
        <translation>O pelmoset lê cada reunião quando ela termina e sugere como tarefa sua o que ouviu.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>“%@” completed</source>
        <translation>“%@” concluído</translation>
    </message>
    <message>
        <source>Reminder deleted</source>
        <translation>Lembrete excluído</translation>
    </message>
    <message>
        <source>Created with no date</source>
        <translation>Criado sem data</translation>
    </message>
    <message>
        <source>Created for %@</source>
        <translation>Criado para %@</translation>
    </message>
    <message>
        <source>Accepted · in %@</source>
        <translation>Aceita · em %@</translation>
    </message>
    <message>
        <source>Suggestion dismissed</source>
        <translation>Sugestão descartada</translation>
    </message>
    <message>
        <source>List deleted. Its reminders stay, without a list.</source>
        <translation>Lista excluída. Os lembretes dela continuam, sem lista.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n to %@</source>
        <translation>
            <numerusform>%n movido para %@</numerusform>
            <numerusform>%n movidos para %@</numerusform>
        </translation>
    </message>
    <message>
        <source>Rename and change color</source>
        <translation>Renomear e mudar a cor</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Nova pasta</translation>
    </message>
    <message>
        <source>Team settings</source>
        <translation>Configurações da equipe</translation>
    </message>
    <message>
        <source>%@ invited you to the %@ team</source>
        <translation>%1$@ convidou você para a equipe %2$@</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>Change color</source>
        <translation>Mudar a cor</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Convite</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Início</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Reuniões</translation>
    </message>
    <message>
        <source>Create team</source>
        <translation>Criar equipe</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>pelmoset %1 is ready. Restart the app to use the new version.</source>
        <translation>O pelmoset %1 está pronto. Reinicie o app para usar a nova versão.</translation>
    </message>
    <message>
        <source>You&apos;ll see and edit the notes in the team&apos;s folders. Your notes stay yours until you put them in a folder.</source>
        <translation>Você vai ver e editar as notas nas pastas da equipe. Suas notas continuam só suas até você colocá-las em uma pasta.</translation>
    </message>
    <message>
        <source>Join the team</source>
        <translation>Entrar na equipe</translation>
    </message>
    <message>
        <source>Invitation valid until %@</source>
        <translation>Convite válido até %@</translation>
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
        <translation>Dourado</translation>
    </message>
    <message>
        <source>Clay</source>
        <extracomment>A color name</extracomment>
        <translation>Argila</translation>
    </message>
    <message>
        <source>Graphite</source>
        <extracomment>A color name</extracomment>
        <translation>Grafite</translation>
    </message>
    <message>
        <source>Everyone in the %@ team will see this folder.</source>
        <translation>Todos na equipe %@ vão ver esta pasta.</translation>
    </message>
    <message>
        <source>Only you will see this folder.</source>
        <translation>Só você vai ver esta pasta.</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>Nome da pasta</translation>
    </message>
    <message>
        <source>Create folder</source>
        <translation>Criar pasta</translation>
    </message>
    <message>
        <source>Edit folder</source>
        <translation>Editar pasta</translation>
    </message>
    <message>
        <source>Only you will see the new name and color.</source>
        <translation>Só você vai ver o novo nome e a nova cor.</translation>
    </message>
    <message>
        <source>The whole team will see the new name and color.</source>
        <translation>A equipe toda vai ver o novo nome e a nova cor.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Edit list</source>
        <translation>Editar lista</translation>
    </message>
    <message>
        <source>List name</source>
        <translation>Nome da lista</translation>
    </message>
    <message>
        <source>You&apos;ll be the team&apos;s owner and can invite people later.</source>
        <translation>Você será o proprietário da equipe e poderá convidar pessoas depois.</translation>
    </message>
    <message>
        <source>Team name</source>
        <translation>Nome da equipe</translation>
    </message>
    <message>
        <source>Only you will see this list. pelmoset will start suggesting tasks for it.</source>
        <translation>Só você vai ver esta lista. O pelmoset vai começar a sugerir tarefas para ela.</translation>
    </message>
    <message>
        <source>Create list</source>
        <translation>Criar lista</translation>
    </message>
    <message>
        <source>Name and color</source>
        <translation>Nome e cor</translation>
    </message>
    <message>
        <source>Too many invitations today. Try again tomorrow.</source>
        <translation>Convites demais hoje. Tente novamente amanhã.</translation>
    </message>
    <message>
        <source>The team needs at least one owner.</source>
        <translation>A equipe precisa de pelo menos um proprietário.</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Equipe</translation>
    </message>
    <message>
        <source>Only the owner changes the name and color.</source>
        <translation>Só o proprietário pode mudar o nome e a cor.</translation>
    </message>
    <message>
        <source>Invite link</source>
        <translation>Link de convite</translation>
    </message>
    <message>
        <source>Whoever opens the link joins as a member. A new link turns off the current one.</source>
        <translation>Quem abrir o link entra como membro. Um novo link desativa o atual.</translation>
    </message>
    <message>
        <source>Generate a new link</source>
        <translation>Gerar um novo link</translation>
    </message>
    <message>
        <source>Leave team</source>
        <translation>Sair da equipe</translation>
    </message>
    <message>
        <source>You&apos;re the only owner. Hand ownership to someone or delete the team.</source>
        <translation>Você é o único proprietário. Transfira a propriedade para alguém ou exclua a equipe.</translation>
    </message>
    <message>
        <source>Delete team</source>
        <translation>Excluir equipe</translation>
    </message>
    <message>
        <source>Deletes the team, its folders and their notes for everyone. Notes without a folder go to each person&apos;s Personal.</source>
        <translation>Exclui a equipe, as pastas dela e as notas delas para todos. As notas sem pasta vão para a equipe Pessoal de cada pessoa.</translation>
    </message>
    <message>
        <source>People</source>
        <translation>Pessoas</translation>
    </message>
    <message>
        <source>ana@example.com, bia@example.com</source>
        <extracomment>Example addresses in the invitation field: keep the form; the names may be local ones.</extracomment>
        <translation>ana@example.com, bia@example.com</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Convidar</translation>
    </message>
    <message>
        <source>Type one or more emails, separated by commas.</source>
        <translation>Digite um ou mais e-mails, separados por vírgula.</translation>
    </message>
    <message>
        <source>Only the owner invites and changes roles.</source>
        <translation>Só o proprietário pode convidar e mudar funções.</translation>
    </message>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n pessoa</numerusform>
            <numerusform>%n pessoas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n pasta</numerusform>
            <numerusform>%n pastas</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete the %@ team? Its folders and their notes are deleted. Each person&apos;s notes without a folder go to their Personal.</source>
        <translation>Excluir a equipe %@? As pastas dela e as notas delas serão excluídas. As notas sem pasta de cada pessoa vão para a equipe Pessoal dela.</translation>
    </message>
    <message>
        <source>%@ (you)</source>
        <translation>%@ (você)</translation>
    </message>
    <message>
        <source>Owner</source>
        <extracomment>A person&apos;s role in a team.</extracomment>
        <translation>Proprietário</translation>
    </message>
    <message>
        <source>Member</source>
        <translation>Membro</translation>
    </message>
    <message>
        <source>Remove from team</source>
        <translation>Remover da equipe</translation>
    </message>
    <message>
        <source>Pending · until %@</source>
        <translation>Pendente · até %@</translation>
    </message>
    <message>
        <source>Pending</source>
        <extracomment>An invitation not answered yet.</extracomment>
        <translation>Pendente</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Reenviar</translation>
    </message>
    <message>
        <source>Cancel invitation</source>
        <translation>Cancelar convite</translation>
    </message>
    <message numerus="yes">
        <source>Personal · %n notes</source>
        <translation>
            <numerusform>Pessoal · %n nota</numerusform>
            <numerusform>Pessoal · %n notas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %1 · %n notes</source>
        <extracomment>%1 is the count of people (&quot;2 people&quot;, &quot;1 person&quot;); the plural form is of the notes.</extracomment>
        <translation>
            <numerusform>Equipe · %1 · %n nota</numerusform>
            <numerusform>Equipe · %1 · %n notas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %n notes</source>
        <translation>
            <numerusform>Equipe · %n nota</numerusform>
            <numerusform>Equipe · %n notas</numerusform>
        </translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Pastas</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in: this computer has no system keychain to keep your sign-in. Install and start one that offers the Secret Service, such as GNOME Keyring or KeePassXC, then try again.</source>
        <translation>Não foi possível entrar: este computador não tem um chaveiro do sistema para guardar o seu acesso. Instale e inicie um que ofereça o Secret Service, como o GNOME Keyring ou o KeePassXC, e tente de novo.</translation>
    </message>
    <message>
        <source>A note isn&apos;t being saved</source>
        <translation>Uma nota não está sendo salva</translation>
    </message>
    <message>
        <source>Your notes&apos; file was damaged</source>
        <translation>O arquivo das suas notas estava danificado</translation>
    </message>
    <message>
        <source>The disk is full, so “%1” isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>O disco está cheio, então “%1” não está sendo salva. Libere espaço e mantenha o pelmoset aberto: ele salva o que guarda assim que houver espaço.</translation>
    </message>
    <message>
        <source>“%1” isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>“%1” não está sendo salva: o pelmoset não consegue gravar no armazenamento. Mantenha o pelmoset aberto, ou o que ele guarda desta nota será perdido.</translation>
    </message>
    <message>
        <source>pelmoset made a new one and copied into it what could still be read of the notes and audio not yet sent; your synced notes come back from the server. The damaged file was kept at %1</source>
        <translation>O pelmoset criou um novo e copiou nele o que ainda podia ser lido das notas e do áudio ainda não enviados; suas notas sincronizadas voltam do servidor. O arquivo danificado foi guardado em %1</translation>
    </message>
    <message>
        <source>The disk is full, so this note isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>O disco está cheio, então esta nota não está sendo salva. Libere espaço e mantenha o pelmoset aberto: ele salva o que guarda assim que houver espaço.</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Esta nota não está sendo salva: o pelmoset não consegue gravar no armazenamento. Mantenha o pelmoset aberto, ou o que ele guarda desta nota será perdido.</translation>
    </message>
    <message>
        <source>Your notes need a newer pelmoset</source>
        <translation>Suas notas precisam de um pelmoset mais recente</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t open your notes</source>
        <translation>O pelmoset não consegue abrir suas notas</translation>
    </message>
    <message>
        <source>They were saved by a newer version of pelmoset. Install that version to open them; this one leaves them as they are.</source>
        <translation>Elas foram salvas por uma versão mais recente do pelmoset. Instale essa versão para abri-las; esta as deixa como estão.</translation>
    </message>
    <message>
        <source>The file they are kept in isn&apos;t readable. Keep a copy of it before you do anything else with it.</source>
        <translation>O arquivo em que elas ficam não pode ser lido. Guarde uma cópia dele antes de fazer qualquer outra coisa com ele.</translation>
    </message>
    <message>
        <source>The disk is full. Free some space, then open pelmoset again.</source>
        <translation>O disco está cheio. Libere espaço e abra o pelmoset de novo.</translation>
    </message>
    <message>
        <source>The file or its folder can&apos;t be opened, or another pelmoset is using it. Check that the folder exists and can be written, then open pelmoset again.</source>
        <translation>O arquivo ou a pasta dele não pode ser aberto, ou outro pelmoset o está usando. Verifique se a pasta existe e pode ser gravada e abra o pelmoset de novo.</translation>
    </message>
    <message>
        <source>Open pelmoset again; if this stays, keep a copy of the file.</source>
        <translation>Abra o pelmoset de novo; se isso continuar, guarde uma cópia do arquivo.</translation>
    </message>
    <message>
        <source>Nothing was changed or deleted. Your notes are in %1</source>
        <translation>Nada foi alterado nem apagado. Suas notas estão em %1</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>Sair sem salvar?</translation>
    </message>
    <message>
        <source>A note couldn&apos;t be saved. What pelmoset still holds of it is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>Uma nota não pôde ser salva. O que o pelmoset ainda guarda dela se perde se ele sair agora; mantenha-o aberto até haver espaço no disco ou o armazenamento voltar a funcionar.</translation>
    </message>
    <message>
        <source>Some notes couldn&apos;t be saved. What pelmoset still holds of them is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>Algumas notas não puderam ser salvas. O que o pelmoset ainda guarda delas se perde se ele sair agora; mantenha-o aberto até haver espaço no disco ou o armazenamento voltar a funcionar.</translation>
    </message>
    <message>
        <source>Quit anyway</source>
        <translation>Sair mesmo assim</translation>
    </message>
    <message>
        <source>Keep pelmoset open</source>
        <translation>Manter o pelmoset aberto</translation>
    </message>
    <message>
        <source>Quit pelmoset</source>
        <translation>Sair do pelmoset</translation>
    </message>
    <message>
        <source>pelmoset quits once the recording has stopped and its notes are saved.</source>
        <translation>O pelmoset fecha assim que a gravação parar e as notas dela forem salvas.</translation>
    </message>
    <message>
        <source>About pelmoset</source>
        <extracomment>The About window&apos;s title: the product name, kept as it is.</extracomment>
        <translation>Sobre o pelmoset</translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>The About window: this build&apos;s version number.</extracomment>
        <translation>Versão %1</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Fontes</translation>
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
        <translation>Fechar janela</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Find in note</source>
        <extracomment>The note&apos;s find bar: what to look for.</extracomment>
        <translation>Buscar na nota</translation>
    </message>
    <message>
        <source>Previous match</source>
        <extracomment>The note&apos;s find bar: go to the previous match.</extracomment>
        <translation>Resultado anterior</translation>
    </message>
    <message>
        <source>Next match</source>
        <extracomment>The note&apos;s find bar: go to the next match.</extracomment>
        <translation>Próximo resultado</translation>
    </message>
    <message>
        <source>No matches</source>
        <extracomment>The note&apos;s find bar: the query is nowhere in the note.</extracomment>
        <translation>Nenhum resultado</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The note&apos;s find bar: the current match and how many there are (&quot;2 of 5&quot;).</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>The recording stopped when pelmoset quit unexpectedly. The note keeps what was recorded until then.</source>
        <translation>A gravação parou quando o pelmoset fechou inesperadamente. A nota mantém o que foi gravado até então.</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update pelmoset with your system&apos;s package manager to continue.</source>
        <translation>Esta versão do app não envia mais notas. Atualize o pelmoset pelo gerenciador de pacotes do sistema para continuar.</translation>
    </message>
    <message>
        <source>The disk is full, so some of your notes from pelmoset aren&apos;t stored here. Free some space and keep pelmoset open: they are stored once there is room.</source>
        <translation>O disco está cheio, então algumas das suas notas do pelmoset não estão salvas aqui. Libere espaço e mantenha o pelmoset aberto: elas são salvas assim que houver espaço.</translation>
    </message>
    <message>
        <source>Your notes&apos; file was set aside</source>
        <translation>O arquivo das suas notas foi deixado de lado</translation>
    </message>
    <message>
        <source>pelmoset started again with a new file, and your synced notes come back from the server. Notes and changes not yet sent to the server are only in the file set aside, kept at %1</source>
        <translation>O pelmoset recomeçou com um novo arquivo, e suas notas sincronizadas voltam do servidor. Notas e alterações ainda não enviadas ao servidor estão apenas no arquivo deixado de lado, guardado em %1</translation>
    </message>
    <message>
        <source>Not recording</source>
        <translation>Sem gravar</translation>
    </message>
    <message>
        <source>Recording for less than a minute</source>
        <translation>Gravando há menos de um minuto</translation>
    </message>
    <message>
        <source>Recording for %1 min</source>
        <translation>Gravando há %1 min</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: the file pelmoset keeps your notes in was replaced or moved while pelmoset was open. Put the file back and keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>Esta nota não está sendo salva: o arquivo em que o pelmoset guarda suas notas foi substituído ou movido enquanto o pelmoset estava aberto. Coloque o arquivo de volta e mantenha o pelmoset aberto, ou o que ele guarda desta nota será perdido.</translation>
    </message>
    <message>
        <source>pelmoset can set this file aside, under a new name beside it, and start again with your notes from the server. Notes and changes not yet sent to the server are only in this file: the new one won&apos;t have them.</source>
        <translation>O pelmoset pode deixar este arquivo de lado, com um novo nome ao lado dele, e recomeçar com suas notas do servidor. Notas e alterações ainda não enviadas ao servidor estão apenas neste arquivo: o novo não as terá.</translation>
    </message>
    <message>
        <source>pelmoset couldn&apos;t set the file aside. Nothing was changed.</source>
        <translation>O pelmoset não conseguiu deixar o arquivo de lado. Nada foi alterado.</translation>
    </message>
    <message>
        <source>Set It Aside and Start Again</source>
        <translation>Deixar de lado e recomeçar</translation>
    </message>
</context>
<context>
    <name>tessaline::MarkdownTextView</name>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Spelling and Grammar</source>
        <translation>Ortografia e gramática</translation>
    </message>
    <message>
        <source>Check Spelling While Typing</source>
        <translation>Verificar ortografia ao digitar</translation>
    </message>
    <message>
        <source>Check Grammar With Spelling</source>
        <translation>Verificar gramática com a ortografia</translation>
    </message>
    <message>
        <source>Correct Spelling Automatically</source>
        <translation>Corrigir ortografia automaticamente</translation>
    </message>
    <message>
        <source>Smart Quotes</source>
        <translation>Aspas inteligentes</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Soltar</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Desfazer %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Refazer %1</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Pelmoset</name>
    <message>
        <source>No connection to the server. Try again.</source>
        <translation>无法连接服务器，请重试。</translation>
    </message>
    <message>
        <source>That didn&apos;t work. Try again.</source>
        <translation>操作未成功，请重试。</translation>
    </message>
    <message>
        <source>The notes of the %@ team on this computer haven&apos;t synced yet. Wait and try again.</source>
        <translation>此电脑上「%@」团队的笔记尚未同步，请稍候再试。</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Computer permissions</source>
        <translation>电脑权限</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message numerus="yes">
        <source>%n notes only you can see are deleted.</source>
        <translation>
            <numerusform>已删除%n条仅你可见的笔记。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %@ team is deleted, with %n notes.</source>
        <translation>
            <numerusform>「%@」团队已删除，其中的%n条笔记也一并删除。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes stay in the %@ team, with your name.</source>
        <translation>
            <numerusform>%n条笔记保留在「%@」团队中，并署有你的名字。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes on this computer haven&apos;t synced yet.</source>
        <translation>
            <numerusform>此电脑上有%n条笔记尚未同步。</numerusform>
        </translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ team. Hand its ownership to someone else before deleting the account.</source>
        <translation>你是「%@」团队唯一的所有者。删除账号前，请先将其所有权移交给其他人。</translation>
    </message>
    <message>
        <source>You&apos;re the only owner of the %@ teams. Hand their ownership to someone else before deleting the account.</source>
        <translation>你是以下团队唯一的所有者：%@。删除账号前，请先将它们的所有权移交给其他人。</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>When a computer was last used.</extracomment>
        <translation>刚刚</translation>
    </message>
    <message>
        <source>account.recording.title</source>
        <extracomment>The title of the account page&apos;s recording section. Not English text: the English interface shows &quot;Recording&quot;.</extracomment>
        <translation>录音</translation>
    </message>
    <message>
        <source>%@ · in use now</source>
        <translation>%@ · 正在使用</translation>
    </message>
    <message>
        <source>%@ · used %@</source>
        <translation>%@ · 上次使用：%@</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名字</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>你的名字</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation>已连接的设备</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Same as the system</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>The new language shows up when you open pelmoset again.</source>
        <translation>重新打开 pelmoset 后，新语言才会生效。</translation>
    </message>
    <message>
        <source>Show the marker when pelmoset is in the background</source>
        <translation>pelmoset 在后台运行时显示标记</translation>
    </message>
    <message>
        <source>Alert me when a call starts</source>
        <translation>通话开始时提醒我</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>登录系统时自动打开</translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation>提醒</translation>
    </message>
    <message>
        <source>Remind me of reminders without a time at</source>
        <translation>未设时间的提醒在以下时间通知我</translation>
    </message>
    <message>
        <source>Notify me when a meeting&apos;s suggestions arrive</source>
        <translation>会议的建议生成后通知我</translation>
    </message>
    <message>
        <source>A reminder with a time rings at that time. Suggestions notify once per meeting, only when there are some.</source>
        <translation>设有时间的提醒会在该时间响铃。建议每场会议只通知一次，且仅在有建议时通知。</translation>
    </message>
    <message>
        <source>Sign out of the account</source>
        <translation>退出账号</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>删除账号</translation>
    </message>
    <message>
        <source>Deletes your Personal team and its notes. Notes in teams with other people stay in those teams.</source>
        <translation>将删除你的「个人」团队及其中的笔记。与他人共用的团队中的笔记会保留在这些团队中。</translation>
    </message>
    <message>
        <source>This computer</source>
        <translation>此电脑</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Disconnect %@?</source>
        <translation>要断开「%@」吗？</translation>
    </message>
    <message>
        <source>It leaves your account. If it&apos;s recording, the recording stops.</source>
        <translation>该设备将退出你的账号。如果它正在录音，录音会停止。</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>要删除你的账号吗？</translation>
    </message>
    <message>
        <source>Hand over your teams first</source>
        <translation>请先移交你的团队</translation>
    </message>
    <message>
        <source>Sign out of your account?</source>
        <translation>要退出账号吗？</translation>
    </message>
    <message>
        <source>Your notes stay on this computer and sync when you sign in again.</source>
        <translation>你的笔记会保留在此电脑上，重新登录后会自动同步。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in with this account. Try again or use another account.</source>
        <translation>无法使用此账号登录。请重试或使用其他账号。</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in. The window was closed before the end. Try again.</source>
        <translation>无法登录：窗口在登录完成前被关闭。请重试。</translation>
    </message>
    <message>
        <source>Sign in to pelmoset</source>
        <translation>登录 pelmoset</translation>
    </message>
    <message>
        <source>Your notes stay in your account and open on any computer.</source>
        <translation>你的笔记保存在账号中，在任何电脑上都能打开。</translation>
    </message>
    <message>
        <source>Sign in with the browser</source>
        <translation>通过浏览器登录</translation>
    </message>
    <message>
        <source>You choose Google or Apple on the pelmoset website.</source>
        <translation>你可以在 pelmoset 网站上选择 Google 或 Apple 登录。</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>正在登录…</translation>
    </message>
    <message>
        <source>Continue in the browser</source>
        <translation>在浏览器中继续</translation>
    </message>
    <message>
        <source>We opened the pelmoset website. Sign in with Google or Apple, and pelmoset comes back on its own.</source>
        <translation>我们已打开 pelmoset 网站。使用 Google 或 Apple 登录后，pelmoset 会自动返回。</translation>
    </message>
    <message>
        <source>Waiting for you to sign in through the browser…</source>
        <translation>正在等待你在浏览器中登录…</translation>
    </message>
    <message>
        <source>Reopen the page</source>
        <translation>重新打开页面</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Sign in as %1?</source>
        <translation>要以%1的身份登录吗？</translation>
    </message>
    <message>
        <source>%1&apos;s account. If you didn&apos;t just ask to sign in on the website, cancel.</source>
        <translation>这是%1的账号。如果你刚才没有在网站上请求登录，请取消。</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note</source>
        <translation>无法删除笔记</translation>
    </message>
    <message>
        <source>This computer was disconnected</source>
        <translation>此电脑已断开连接</translation>
    </message>
    <message>
        <source>The account was deleted</source>
        <translation>账号已删除</translation>
    </message>
    <message>
        <source>This invitation expired</source>
        <translation>此邀请已过期</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the invitation</source>
        <translation>无法打开邀请</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the folder</source>
        <translation>无法删除文件夹</translation>
    </message>
    <message>
        <source>The note is still being recorded.</source>
        <translation>这条笔记仍在录音中。</translation>
    </message>
    <message>
        <source>Only whoever recorded it or a team owner can delete this note.</source>
        <translation>只有录音者或团队所有者可以删除这条笔记。</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the note. Try again.</source>
        <translation>无法删除笔记，请重试。</translation>
    </message>
    <message>
        <source>The disconnection was made on another device. Your notes stay here and sync when you sign in again.</source>
        <translation>已在另一台设备上断开连接。你的笔记会保留在这里，重新登录后会自动同步。</translation>
    </message>
    <message>
        <source>The account was deleted on another device. The notes on this computer were deleted too.</source>
        <translation>账号已在另一台设备上删除，此电脑上的笔记也已一并删除。</translation>
    </message>
    <message>
        <source>Ask whoever invited you for a new invitation.</source>
        <translation>请联系邀请你的人，重新获取邀请。</translation>
    </message>
    <message>
        <source>Check your connection and open the link again.</source>
        <translation>请检查网络连接，然后重新打开链接。</translation>
    </message>
    <message>
        <source>Check your connection and try again.</source>
        <translation>请检查网络连接，然后重试。</translation>
    </message>
    <message>
        <source>pelmoset</source>
        <extracomment>The application menu: the product name, kept as it is.</extracomment>
        <translation>pelmoset</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>检查更新…</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>New note</source>
        <translation>新建笔记</translation>
    </message>
    <message numerus="yes">
        <source>It&apos;s only been %n minute(s). If the meeting isn&apos;t over, keep recording.</source>
        <translation>
            <numerusform>录音才进行了%n分钟。如果会议尚未结束，请继续录音。</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop recording?</source>
        <translation>要停止录音吗？</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Keep recording</source>
        <translation>继续录音</translation>
    </message>
    <message>
        <source>Delete the %1 folder?</source>
        <translation>要删除「%1」文件夹吗？</translation>
    </message>
    <message>
        <source>The notes stay in the team, without a folder. Each note stays visible only to whoever recorded it.</source>
        <translation>笔记会保留在团队中，但不再属于任何文件夹。每条笔记仍然只有录音者可见。</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <source>Delete this note?</source>
        <translation>要删除这条笔记吗？</translation>
    </message>
    <message>
        <source>It&apos;s deleted for everyone in the team, with the audio and the transcript.</source>
        <translation>团队中所有人都将无法再看到这条笔记，音频和转写文本也会一并删除。</translation>
    </message>
    <message>
        <source>It&apos;s deleted with the audio and the transcript.</source>
        <translation>这条笔记将连同音频和转写文本一并删除。</translation>
    </message>
    <message>
        <source>Delete note</source>
        <translation>删除笔记</translation>
    </message>
    <message>
        <source>Personal</source>
        <comment>The name of the personal team</comment>
        <translation>个人</translation>
    </message>
    <message>
        <source>You</source>
        <extracomment>A transcript&apos;s speakers: you, then the other side of the call.</extracomment>
        <translation>我</translation>
    </message>
    <message>
        <source>%@ · %@</source>
        <comment>A reminder notice&apos;s body: the day and time, then the team.</comment>
        <translation>%@ · %@</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>正在加载</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n条笔记</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder</source>
        <translation>无文件夹</translation>
    </message>
    <message>
        <source>No folder, only who recorded it</source>
        <translation>无文件夹，仅录音者可见</translation>
    </message>
    <message>
        <source>No folder, only you</source>
        <translation>无文件夹，仅你可见</translation>
    </message>
    <message>
        <source>Another team</source>
        <translation>其他团队</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Your session ended. Your notes stay here and are sent when you sign in again.</source>
        <translation>你的会话已结束。你的笔记会保留在这里，重新登录后会自动发送。</translation>
    </message>
    <message>
        <source>Your notes could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>无法从 pelmoset 加载你的笔记。应用每分钟会重试一次。</translation>
    </message>
    <message>
        <source>Your folders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>无法从 pelmoset 加载你的文件夹。应用每分钟会重试一次。</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded from pelmoset. The app tries again every minute.</source>
        <translation>无法从 pelmoset 加载你的提醒。应用每分钟会重试一次。</translation>
    </message>
    <message>
        <source>No connection to pelmoset. Recording continues and the note is sent later.</source>
        <translation>无法连接 pelmoset。录音会继续进行，笔记稍后发送。</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update the app to continue.</source>
        <translation>此版本的应用已无法发送笔记。请更新应用后继续使用。</translation>
    </message>
    <message>
        <source>Update</source>
        <extracomment>A button: install the new version of the application.</extracomment>
        <translation>更新</translation>
    </message>
    <message>
        <source>Good morning</source>
        <translation>早上好</translation>
    </message>
    <message>
        <source>Good afternoon</source>
        <translation>下午好</translation>
    </message>
    <message>
        <source>Good evening</source>
        <translation>晚上好</translation>
    </message>
    <message>
        <source>Good morning, %@</source>
        <translation>早上好，%@</translation>
    </message>
    <message>
        <source>Good afternoon, %@</source>
        <translation>下午好，%@</translation>
    </message>
    <message>
        <source>Good evening, %@</source>
        <translation>晚上好，%@</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders</source>
        <translation>
            <numerusform>%n个提醒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n overdue</source>
        <translation>
            <numerusform>%n个已逾期</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n this week</source>
        <translation>
            <numerusform>本周%n个</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n meetings</source>
        <translation>
            <numerusform>%n场会议</numerusform>
        </translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>计划</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>建议</translation>
    </message>
    <message>
        <source>suggested</source>
        <extracomment>Where a list&apos;s count of open reminders stands, for the list of suggestions.</extracomment>
        <translation>待审阅</translation>
    </message>
    <message>
        <source>Personal</source>
        <translation>个人</translation>
    </message>
    <message>
        <source>only you</source>
        <extracomment>Where a note is filed: only you can see it.</extracomment>
        <translation>仅你可见</translation>
    </message>
    <message>
        <source>Latest notes</source>
        <translation>最新笔记</translation>
    </message>
    <message numerus="yes">
        <source>%n notes · %@</source>
        <translation>
            <numerusform>%n条笔记 · %@</numerusform>
        </translation>
    </message>
    <message>
        <source>Pending reminders</source>
        <translation>未完成的提醒</translation>
    </message>
    <message>
        <source>No notes in this folder. Create a note here or pick this folder in a note.</source>
        <translation>此文件夹中没有笔记。你可以在这里新建笔记，或在笔记中选择此文件夹。</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Searches the titles and notes you can see.</source>
        <translation>搜索你可见的标题和笔记。</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>未找到结果。</translation>
    </message>
    <message>
        <source>New note in</source>
        <translation>新建笔记到</translation>
    </message>
    <message>
        <source>No notes yet</source>
        <translation>还没有笔记</translation>
    </message>
    <message>
        <source>Loading your notes…</source>
        <translation>正在载入你的笔记…</translation>
    </message>
    <message>
        <source>Your notes could not be loaded.</source>
        <translation>无法加载你的笔记。</translation>
    </message>
    <message>
        <source>When the meeting starts, create a new note.</source>
        <translation>会议开始时，新建一条笔记吧。</translation>
    </message>
    <message>
        <source>Open note</source>
        <translation>打开笔记</translation>
    </message>
    <message>
        <source>Delete note…</source>
        <translation>删除笔记…</translation>
    </message>
    <message>
        <source>%1 edited this note while you were writing. This is the version that was saved.</source>
        <translation>你编写期间，%1编辑了这条笔记。当前显示的是已保存的版本。</translation>
    </message>
    <message>
        <source>Someone else edited this note while you were writing. This is the version that was saved.</source>
        <translation>你编写期间，其他人编辑了这条笔记。当前显示的是已保存的版本。</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>笔记</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>昨天</translation>
    </message>
    <message>
        <source>Resumed · </source>
        <extracomment>Followed by the time the recording resumed.</extracomment>
        <translation>已恢复 · </translation>
    </message>
    <message>
        <source>AI title</source>
        <translation>AI 标题</translation>
    </message>
    <message>
        <source>Writing the note…</source>
        <translation>正在撰写笔记…</translation>
    </message>
    <message>
        <source>Review</source>
        <extracomment>A button: look through the meeting&apos;s suggested tasks.</extracomment>
        <translation>审阅</translation>
    </message>
    <message numerus="yes">
        <source>pelmoset heard %n tasks for you in this meeting.</source>
        <translation>
            <numerusform>pelmoset 在本次会议中为你发现了%n项任务。</numerusform>
        </translation>
    </message>
    <message>
        <source>Write your notes</source>
        <translation>写下你的笔记</translation>
    </message>
    <message>
        <source>Loading the transcript…</source>
        <translation>正在加载转写文本…</translation>
    </message>
    <message>
        <source>No connection. Open the note again when the connection is back.</source>
        <translation>无网络连接。网络恢复后，请重新打开笔记。</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the transcript.</source>
        <translation>无法加载转写文本。</translation>
    </message>
    <message>
        <source>Copy note</source>
        <translation>复制笔记</translation>
    </message>
    <message>
        <source>Title</source>
        <extracomment>The title of a reminder.</extracomment>
        <translation>标题</translation>
    </message>
    <message>
        <source>Couldn&apos;t continue the recording. Check your connection and try again.</source>
        <translation>无法继续录音。请检查网络连接，然后重试。</translation>
    </message>
    <message>
        <source>Note</source>
        <comment>The tab with the note the AI wrote</comment>
        <translation>笔记</translation>
    </message>
    <message>
        <source>My notes</source>
        <translation>我的笔记</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>转写文本</translation>
    </message>
    <message>
        <source>Nothing was said in this meeting</source>
        <translation>本次会议中没有人发言</translation>
    </message>
    <message>
        <source>Couldn&apos;t write the notes.</source>
        <translation>无法生成笔记。</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Edited by %1</source>
        <translation>%1编辑过</translation>
    </message>
    <message>
        <source>Couldn&apos;t try again right now. Try in a moment.</source>
        <translation>暂时无法重试，请稍后再试。</translation>
    </message>
    <message>
        <source>No connection. Try again in a moment.</source>
        <translation>无网络连接，请稍后再试。</translation>
    </message>
    <message>
        <source>Remove from the folder?</source>
        <translation>要从文件夹中移除吗？</translation>
    </message>
    <message>
        <source>You&apos;ll stop seeing this note.</source>
        <translation>你将无法再看到这条笔记。</translation>
    </message>
    <message>
        <source>Remove from folder</source>
        <translation>从文件夹中移除</translation>
    </message>
    <message>
        <source>Continue recording</source>
        <translation>继续录音</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>You can copy the note once it&apos;s written.</source>
        <translation>笔记生成后即可复制。</translation>
    </message>
    <message>
        <source>Them</source>
        <translation>对方</translation>
    </message>
    <message>
        <source>Call</source>
        <extracomment>A notice&apos;s kind, over its text: a call started.</extracomment>
        <translation>通话</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>提醒</translation>
    </message>
    <message>
        <source>Recording stopped</source>
        <translation>录音已停止</translation>
    </message>
    <message>
        <source>Snooze</source>
        <extracomment>A button: show the notice again later.</extracomment>
        <translation>稍后提醒</translation>
    </message>
    <message>
        <source>Call on %@. Record the meeting?</source>
        <translation>%@上正在通话。要为这场会议录音吗？</translation>
    </message>
    <message>
        <source>We stopped recording after 15 minutes without sound.</source>
        <translation>连续15分钟没有声音，录音已自动停止。</translation>
    </message>
    <message>
        <source>We stopped recording because the call ended.</source>
        <translation>通话已结束，录音已自动停止。</translation>
    </message>
    <message numerus="yes">
        <source>%Ln suggestions for you</source>
        <translation>
            <numerusform>给你的%Ln条建议</numerusform>
        </translation>
    </message>
    <message>
        <source>From %@.</source>
        <translation>来自「%@」。</translation>
    </message>
    <message numerus="yes">
        <source>From %Ln meetings.</source>
        <translation>
            <numerusform>来自%Ln场会议。</numerusform>
        </translation>
    </message>
    <message>
        <source>Record</source>
        <extracomment>A notice&apos;s button: start recording the call.</extracomment>
        <translation>录音</translation>
    </message>
    <message>
        <source>Complete</source>
        <extracomment>A button: mark the reminder done.</extracomment>
        <translation>完成</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>查看全部</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>明天</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>已逾期</translation>
    </message>
    <message>
        <source>All caught up for today</source>
        <translation>今天的事项已全部完成</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders tomorrow. See them in Scheduled.</source>
        <translation>
            <numerusform>明天有%n个提醒，可在「计划」中查看。</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing with a date.</source>
        <translation>没有设定日期的事项。</translation>
    </message>
    <message>
        <source>No open reminders.</source>
        <translation>没有未完成的提醒。</translation>
    </message>
    <message>
        <source>Date…</source>
        <extracomment>A button: choose a due date.</extracomment>
        <translation>日期…</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions to review</source>
        <translation>
            <numerusform>%n条建议待审阅</numerusform>
        </translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录音</translation>
    </message>
    <message>
        <source>Sign in to see your reminders</source>
        <translation>登录以查看你的提醒</translation>
    </message>
    <message>
        <source>Your lists and notes show up here after you sign in.</source>
        <translation>登录后，你的清单和笔记会显示在这里。</translation>
    </message>
    <message>
        <source>New reminder</source>
        <translation>新建提醒</translation>
    </message>
    <message>
        <source>Open pelmoset</source>
        <translation>打开 pelmoset</translation>
    </message>
    <message>
        <source>Return to save</source>
        <translation>按回车键保存</translation>
    </message>
    <message>
        <source>Recent meetings</source>
        <translation>最近的会议</translation>
    </message>
    <message>
        <source>15 minutes</source>
        <extracomment>How long to snooze a notice.</extracomment>
        <translation>15分钟</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1小时</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the name. Check your connection and try again.</source>
        <translation>无法保存名字。请检查网络连接，然后重试。</translation>
    </message>
    <message>
        <source>Step 1 of 2</source>
        <translation>第1步，共2步</translation>
    </message>
    <message>
        <source>What&apos;s your name?</source>
        <translation>你叫什么名字？</translation>
    </message>
    <message>
        <source>It appears on your notes and to the people in your teams.</source>
        <translation>你的名字会显示在你的笔记上，团队成员也能看到。</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>We created your Personal team. Only you see what&apos;s in it.</source>
        <translation>我们已为你创建「个人」团队，其中的内容只有你能看到。</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>正在保存…</translation>
    </message>
    <message>
        <source>Couldn&apos;t ask for the permission. Try again.</source>
        <translation>无法请求权限，请重试。</translation>
    </message>
    <message>
        <source>Allow the microphone and the app audio to start.</source>
        <translation>请允许使用麦克风和应用音频，以便开始使用。</translation>
    </message>
    <message>
        <source>Access was denied. Turn it on in Settings.</source>
        <translation>访问被拒绝。请在「设置」中开启。</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>To transcribe what you say.</source>
        <translation>用于转写你说的话。</translation>
    </message>
    <message>
        <source>App audio</source>
        <translation>应用音频</translation>
    </message>
    <message>
        <source>To transcribe who&apos;s on the other side: Zoom, Meet, Teams, Slack.</source>
        <translation>用于转写对方的声音：Zoom、Meet、Teams、Slack。</translation>
    </message>
    <message>
        <source>pelmoset records your microphone and the meeting app&apos;s audio, right from the computer.</source>
        <translation>pelmoset 直接在电脑上录制你的麦克风和会议应用的音频。</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>已允许</translation>
    </message>
    <message>
        <source>Step 2 of 2</source>
        <translation>第2步，共2步</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Do this later</source>
        <translation>稍后再说</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>打开设置</translation>
    </message>
    <message>
        <source>Allow</source>
        <extracomment>A button: grant the application access to this audio.</extracomment>
        <translation>允许</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the microphone. Your voice isn&apos;t being recorded.</source>
        <translation>pelmoset 无法使用麦克风，你的声音未被录制。</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t use the apps&apos; audio. The other people aren&apos;t being recorded.</source>
        <translation>pelmoset 无法使用应用音频，其他人的声音未被录制。</translation>
    </message>
    <message>
        <source>The live transcript stopped. Recording continues and the full transcript arrives later.</source>
        <translation>实时转写已停止。录音会继续进行，完整的转写文本稍后提供。</translation>
    </message>
    <message>
        <source>Automatic (computer default)</source>
        <translation>自动（电脑默认设备）</translation>
    </message>
    <message>
        <source>The change applies from now on. What was already recorded stays as it is.</source>
        <translation>更改将从现在起生效，已录制的内容保持不变。</translation>
    </message>
    <message>
        <source>Open the recording</source>
        <translation>打开录音</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>正在聆听…</translation>
    </message>
    <message>
        <source>Show transcript</source>
        <translation>显示转写文本</translation>
    </message>
    <message>
        <source>Hide transcript</source>
        <translation>隐藏转写文本</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>下周</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>无时间</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>The due time of a reminder.</extracomment>
        <translation>时间</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>上个月</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>下个月</translation>
    </message>
    <message>
        <source>Remove the date</source>
        <translation>移除日期</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>无日期</translation>
    </message>
    <message>
        <source>See in Today ›</source>
        <translation>在「今天」中查看 ›</translation>
    </message>
    <message>
        <source>See in Scheduled ›</source>
        <translation>在「计划」中查看 ›</translation>
    </message>
    <message>
        <source>See in %@ ›</source>
        <translation>在「%@」中查看 ›</translation>
    </message>
    <message>
        <source>See in All ›</source>
        <translation>在「全部」中查看 ›</translation>
    </message>
    <message>
        <source>Alert on time</source>
        <translation>准时提醒</translation>
    </message>
    <message>
        <source>Alert at %@</source>
        <translation>%@提醒</translation>
    </message>
    <message>
        <source>Completed %@</source>
        <translation>完成于%@</translation>
    </message>
    <message>
        <source>Low urgency</source>
        <translation>低紧急度</translation>
    </message>
    <message>
        <source>Medium urgency</source>
        <translation>中紧急度</translation>
    </message>
    <message>
        <source>High urgency</source>
        <translation>高紧急度</translation>
    </message>
    <message>
        <source>Low urgency because %@</source>
        <translation>低紧急度：%@</translation>
    </message>
    <message>
        <source>Medium urgency because %@</source>
        <translation>中紧急度：%@</translation>
    </message>
    <message>
        <source>High urgency because %@</source>
        <translation>高紧急度：%@</translation>
    </message>
    <message>
        <source>Reopen</source>
        <translation>重新打开</translation>
    </message>
    <message>
        <source>Open at the quote</source>
        <translation>跳转到原话位置</translation>
    </message>
    <message>
        <source>Write a description</source>
        <translation>添加描述</translation>
    </message>
    <message>
        <source>Where it came from</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>No list</source>
        <translation>无清单</translation>
    </message>
    <message>
        <source>No urgency</source>
        <translation>无紧急度</translation>
    </message>
    <message>
        <source>Saved</source>
        <extracomment>Said after a change was stored.</extracomment>
        <translation>已保存</translation>
    </message>
    <message>
        <source>Delete reminder</source>
        <translation>删除提醒</translation>
    </message>
    <message>
        <source>Your reminders live here</source>
        <translation>你的提醒都在这里</translation>
    </message>
    <message>
        <source>Write what you need to do, or let pelmoset listen. When someone asks you for something in a meeting, the suggestion shows up in Suggestions as soon as the meeting ends.</source>
        <translation>写下你要做的事，或让 pelmoset 替你聆听。会议中有人请你做某件事时，会议一结束，对应的建议就会出现在「建议」中。</translation>
    </message>
    <message>
        <source>Create the first reminder</source>
        <translation>创建第一个提醒</translation>
    </message>
    <message numerus="yes">
        <source>%n reminders match this list.</source>
        <translation>
            <numerusform>有%n个提醒符合此清单。</numerusform>
        </translation>
    </message>
    <message>
        <source>See</source>
        <extracomment>A button: show the reminder just made.</extracomment>
        <translation>查看</translation>
    </message>
    <message numerus="yes">
        <source>%n undated in All ›</source>
        <translation>
            <numerusform>「全部」中有%n个无日期提醒 ›</numerusform>
        </translation>
    </message>
    <message>
        <source>Done</source>
        <extracomment>The heading of the completed reminders, followed by their count.</extracomment>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>即将到来</translation>
    </message>
    <message numerus="yes">
        <source>%n open</source>
        <translation>
            <numerusform>%n个未完成</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>%n个已完成</numerusform>
        </translation>
    </message>
    <message>
        <source>Moved to %@</source>
        <extracomment>The place a reminder went to: a team, a list or a day.</extracomment>
        <translation>已移至%@</translation>
    </message>
    <message>
        <source>Your reminders could not be loaded.</source>
        <translation>无法加载你的提醒。</translation>
    </message>
    <message>
        <source>Nothing for today.</source>
        <translation>今天没有事项。</translation>
    </message>
    <message>
        <source>Another list already has this name.</source>
        <translation>已有其他清单使用此名称。</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the list. Try again.</source>
        <translation>无法保存清单，请重试。</translation>
    </message>
    <message numerus="yes">
        <source>These %n items share a subject, and none of your lists fits them.</source>
        <translation>
            <numerusform>这%n项主题相同，但你现有的清单都不适合它们。</numerusform>
        </translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>暂不</translation>
    </message>
    <message>
        <source>Create the list</source>
        <translation>创建清单</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>新建清单</translation>
    </message>
    <message numerus="yes">
        <source>Move the %n</source>
        <translation>
            <numerusform>移动这%n项</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to the list</source>
        <translation>移至清单</translation>
    </message>
    <message>
        <source>Keep</source>
        <extracomment>A button: leave the reminder in the list it is in.</extracomment>
        <translation>保留</translation>
    </message>
    <message>
        <source>Accept</source>
        <extracomment>A button: make the suggested task a reminder.</extracomment>
        <translation>接受</translation>
    </message>
    <message numerus="yes">
        <source>Accept all %n</source>
        <translation>
            <numerusform>全部接受（%n项）</numerusform>
        </translation>
    </message>
    <message>
        <source>New list: %@</source>
        <translation>新清单：%@</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>忽略</translation>
    </message>
    <message numerus="yes">
        <source>%n suggestions</source>
        <translation>
            <numerusform>%n条建议</numerusform>
        </translation>
    </message>
    <message>
        <source>No meeting</source>
        <translation>无会议</translation>
    </message>
    <message>
        <source>Nothing left to review.</source>
        <translation>没有需要审阅的内容了。</translation>
    </message>
    <message>
        <source>pelmoset reads each meeting when it ends and suggests what it heard as your task.</source>
        <translation>pelmoset 会在每场会议结束时阅读会议内容，并把听到的事项作为你的任务提出建议。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>“%@” completed</source>
        <translation>「%@」已完成</translation>
    </message>
    <message>
        <source>Reminder deleted</source>
        <translation>提醒已删除</translation>
    </message>
    <message>
        <source>Created with no date</source>
        <translation>已创建，无日期</translation>
    </message>
    <message>
        <source>Created for %@</source>
        <translation>已创建，安排在%@</translation>
    </message>
    <message>
        <source>Accepted · in %@</source>
        <translation>已接受 · 位于%@</translation>
    </message>
    <message>
        <source>Suggestion dismissed</source>
        <translation>已忽略建议</translation>
    </message>
    <message>
        <source>List deleted. Its reminders stay, without a list.</source>
        <translation>清单已删除。其中的提醒会保留，但不再属于任何清单。</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n to %@</source>
        <translation>
            <numerusform>已将%n项移至%@</numerusform>
        </translation>
    </message>
    <message>
        <source>Rename and change color</source>
        <translation>重命名并更改颜色</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Team settings</source>
        <translation>团队设置</translation>
    </message>
    <message>
        <source>%@ invited you to the %@ team</source>
        <translation>%@邀请你加入「%@」团队</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Change color</source>
        <translation>更改颜色</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>邀请</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>会议</translation>
    </message>
    <message>
        <source>Create team</source>
        <translation>创建团队</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新启动</translation>
    </message>
    <message>
        <source>pelmoset %1 is ready. Restart the app to use the new version.</source>
        <translation>pelmoset %1 已准备就绪。重新启动应用即可使用新版本。</translation>
    </message>
    <message>
        <source>You&apos;ll see and edit the notes in the team&apos;s folders. Your notes stay yours until you put them in a folder.</source>
        <translation>你将可以查看和编辑团队文件夹中的笔记。在你将笔记放入文件夹之前，它们仍只属于你。</translation>
    </message>
    <message>
        <source>Join the team</source>
        <translation>加入团队</translation>
    </message>
    <message>
        <source>Invitation valid until %@</source>
        <translation>邀请有效期至%@</translation>
    </message>
    <message>
        <source>Hyacinth</source>
        <extracomment>A color name</extracomment>
        <translation>风信子紫</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>A color name</extracomment>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Gold</source>
        <extracomment>A color name</extracomment>
        <translation>金色</translation>
    </message>
    <message>
        <source>Clay</source>
        <extracomment>A color name</extracomment>
        <translation>陶土色</translation>
    </message>
    <message>
        <source>Graphite</source>
        <extracomment>A color name</extracomment>
        <translation>石墨色</translation>
    </message>
    <message>
        <source>Everyone in the %@ team will see this folder.</source>
        <translation>「%@」团队的所有人都能看到此文件夹。</translation>
    </message>
    <message>
        <source>Only you will see this folder.</source>
        <translation>只有你能看到此文件夹。</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>文件夹名称</translation>
    </message>
    <message>
        <source>Create folder</source>
        <translation>创建文件夹</translation>
    </message>
    <message>
        <source>Edit folder</source>
        <translation>编辑文件夹</translation>
    </message>
    <message>
        <source>Only you will see the new name and color.</source>
        <translation>只有你能看到新的名称和颜色。</translation>
    </message>
    <message>
        <source>The whole team will see the new name and color.</source>
        <translation>整个团队都能看到新的名称和颜色。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Edit list</source>
        <translation>编辑清单</translation>
    </message>
    <message>
        <source>List name</source>
        <translation>清单名称</translation>
    </message>
    <message>
        <source>You&apos;ll be the team&apos;s owner and can invite people later.</source>
        <translation>你将成为团队的所有者，之后可以邀请他人加入。</translation>
    </message>
    <message>
        <source>Team name</source>
        <translation>团队名称</translation>
    </message>
    <message>
        <source>Only you will see this list. pelmoset will start suggesting tasks for it.</source>
        <translation>只有你能看到此清单。pelmoset 将开始为它建议任务。</translation>
    </message>
    <message>
        <source>Create list</source>
        <translation>创建清单</translation>
    </message>
    <message>
        <source>Name and color</source>
        <translation>名称和颜色</translation>
    </message>
    <message>
        <source>Too many invitations today. Try again tomorrow.</source>
        <translation>今天发送的邀请过多，请明天再试。</translation>
    </message>
    <message>
        <source>The team needs at least one owner.</source>
        <translation>团队至少需要一位所有者。</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>团队</translation>
    </message>
    <message>
        <source>Only the owner changes the name and color.</source>
        <translation>只有所有者可以更改名称和颜色。</translation>
    </message>
    <message>
        <source>Invite link</source>
        <translation>邀请链接</translation>
    </message>
    <message>
        <source>Whoever opens the link joins as a member. A new link turns off the current one.</source>
        <translation>打开此链接的人将以成员身份加入。生成新链接后，当前链接将失效。</translation>
    </message>
    <message>
        <source>Generate a new link</source>
        <translation>生成新链接</translation>
    </message>
    <message>
        <source>Leave team</source>
        <translation>退出团队</translation>
    </message>
    <message>
        <source>You&apos;re the only owner. Hand ownership to someone or delete the team.</source>
        <translation>你是唯一的所有者。请将所有权移交给他人，或删除团队。</translation>
    </message>
    <message>
        <source>Delete team</source>
        <translation>删除团队</translation>
    </message>
    <message>
        <source>Deletes the team, its folders and their notes for everyone. Notes without a folder go to each person&apos;s Personal.</source>
        <translation>将为所有人删除此团队、其中的文件夹及文件夹中的笔记。不在文件夹中的笔记会移至各人的「个人」团队。</translation>
    </message>
    <message>
        <source>People</source>
        <translation>人员</translation>
    </message>
    <message>
        <source>ana@example.com, bia@example.com</source>
        <extracomment>Example addresses in the invitation field: keep the form; the names may be local ones.</extracomment>
        <translation>zhangsan@example.com, lisi@example.com</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>邀请</translation>
    </message>
    <message>
        <source>Type one or more emails, separated by commas.</source>
        <translation>输入一个或多个邮箱地址，用逗号分隔。</translation>
    </message>
    <message>
        <source>Only the owner invites and changes roles.</source>
        <translation>只有所有者可以邀请他人和更改角色。</translation>
    </message>
    <message numerus="yes">
        <source>%n people</source>
        <translation>
            <numerusform>%n人</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n个文件夹</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete the %@ team? Its folders and their notes are deleted. Each person&apos;s notes without a folder go to their Personal.</source>
        <translation>要删除「%@」团队吗？其中的文件夹及文件夹中的笔记都会被删除。每个人不在文件夹中的笔记会移至各自的「个人」团队。</translation>
    </message>
    <message>
        <source>%@ (you)</source>
        <translation>%@（你）</translation>
    </message>
    <message>
        <source>Owner</source>
        <extracomment>A person&apos;s role in a team.</extracomment>
        <translation>所有者</translation>
    </message>
    <message>
        <source>Member</source>
        <translation>成员</translation>
    </message>
    <message>
        <source>Remove from team</source>
        <translation>从团队中移除</translation>
    </message>
    <message>
        <source>Pending · until %@</source>
        <translation>待接受 · 截至%@</translation>
    </message>
    <message>
        <source>Pending</source>
        <extracomment>An invitation not answered yet.</extracomment>
        <translation>待接受</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>重新发送</translation>
    </message>
    <message>
        <source>Cancel invitation</source>
        <translation>取消邀请</translation>
    </message>
    <message numerus="yes">
        <source>Personal · %n notes</source>
        <translation>
            <numerusform>个人 · %n条笔记</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %1 · %n notes</source>
        <extracomment>%1 is the count of people (&quot;2 people&quot;, &quot;1 person&quot;); the plural form is of the notes.</extracomment>
        <translation>
            <numerusform>团队 · %1 · %n条笔记</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Team · %n notes</source>
        <translation>
            <numerusform>团队 · %n条笔记</numerusform>
        </translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Couldn&apos;t sign in: this computer has no system keychain to keep your sign-in. Install and start one that offers the Secret Service, such as GNOME Keyring or KeePassXC, then try again.</source>
        <translation>无法登录：这台电脑没有可保存登录信息的系统钥匙串。请安装并启动一个提供 Secret Service 的钥匙串（例如 GNOME Keyring 或 KeePassXC），然后重试。</translation>
    </message>
    <message>
        <source>A note isn&apos;t being saved</source>
        <translation>有一条笔记没有被保存</translation>
    </message>
    <message>
        <source>Your notes&apos; file was damaged</source>
        <translation>你的笔记文件已损坏</translation>
    </message>
    <message>
        <source>The disk is full, so “%1” isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>磁盘已满，「%1」没有被保存。请释放一些空间并保持 pelmoset 打开：一有空间，它就会保存所保留的内容。</translation>
    </message>
    <message>
        <source>“%1” isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>「%1」没有被保存：pelmoset 无法写入其存储。请保持 pelmoset 打开，否则它所保留的这条笔记内容将会丢失。</translation>
    </message>
    <message>
        <source>pelmoset made a new one and copied into it what could still be read of the notes and audio not yet sent; your synced notes come back from the server. The damaged file was kept at %1</source>
        <translation>pelmoset 已新建一个文件，并把尚未发送的笔记和音频中仍可读取的部分复制进去；已同步的笔记会从服务器取回。损坏的文件保存在 %1</translation>
    </message>
    <message>
        <source>The disk is full, so this note isn&apos;t being saved. Free some space and keep pelmoset open: it saves what it holds once there is room.</source>
        <translation>磁盘已满，这条笔记没有被保存。请释放一些空间并保持 pelmoset 打开：一有空间，它就会保存所保留的内容。</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: pelmoset can&apos;t write to its storage. Keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>这条笔记没有被保存：pelmoset 无法写入其存储。请保持 pelmoset 打开，否则它所保留的这条笔记内容将会丢失。</translation>
    </message>
    <message>
        <source>Your notes need a newer pelmoset</source>
        <translation>你的笔记需要更新版本的 pelmoset</translation>
    </message>
    <message>
        <source>pelmoset can&apos;t open your notes</source>
        <translation>pelmoset 无法打开你的笔记</translation>
    </message>
    <message>
        <source>They were saved by a newer version of pelmoset. Install that version to open them; this one leaves them as they are.</source>
        <translation>它们由更新版本的 pelmoset 保存。请安装该版本来打开它们；此版本不会改动它们。</translation>
    </message>
    <message>
        <source>The file they are kept in isn&apos;t readable. Keep a copy of it before you do anything else with it.</source>
        <translation>保存它们的文件无法读取。在对它做任何其他操作之前，请先保留一份副本。</translation>
    </message>
    <message>
        <source>The disk is full. Free some space, then open pelmoset again.</source>
        <translation>磁盘已满。请释放一些空间，然后重新打开 pelmoset。</translation>
    </message>
    <message>
        <source>The file or its folder can&apos;t be opened, or another pelmoset is using it. Check that the folder exists and can be written, then open pelmoset again.</source>
        <translation>无法打开该文件或其文件夹，或者另一个 pelmoset 正在使用它。请检查文件夹是否存在且可写，然后重新打开 pelmoset。</translation>
    </message>
    <message>
        <source>Open pelmoset again; if this stays, keep a copy of the file.</source>
        <translation>请重新打开 pelmoset；如果问题仍然存在，请保留该文件的副本。</translation>
    </message>
    <message>
        <source>Nothing was changed or deleted. Your notes are in %1</source>
        <translation>没有任何内容被更改或删除。你的笔记位于 %1</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>不保存就退出？</translation>
    </message>
    <message>
        <source>A note couldn&apos;t be saved. What pelmoset still holds of it is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>有一条笔记无法保存。如果现在退出，pelmoset 仍保留的这条笔记内容将会丢失；请保持打开，直到磁盘有空间或存储恢复正常。</translation>
    </message>
    <message>
        <source>Some notes couldn&apos;t be saved. What pelmoset still holds of them is lost if it quits now; keep it open until there is room on the disk or the storage works again.</source>
        <translation>有些笔记无法保存。如果现在退出，pelmoset 仍保留的这些笔记内容将会丢失；请保持打开，直到磁盘有空间或存储恢复正常。</translation>
    </message>
    <message>
        <source>Quit anyway</source>
        <translation>仍然退出</translation>
    </message>
    <message>
        <source>Keep pelmoset open</source>
        <translation>保持 pelmoset 打开</translation>
    </message>
    <message>
        <source>Quit pelmoset</source>
        <translation>退出 pelmoset</translation>
    </message>
    <message>
        <source>pelmoset quits once the recording has stopped and its notes are saved.</source>
        <translation>录音停止并保存笔记后，pelmoset 将退出。</translation>
    </message>
    <message>
        <source>About pelmoset</source>
        <extracomment>The About window&apos;s title: the product name, kept as it is.</extracomment>
        <translation>关于 pelmoset</translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>The About window: this build&apos;s version number.</extracomment>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Libraries</source>
        <translation>库</translation>
    </message>
    <message>
        <source>Settings…</source>
        <extracomment>The application menu: opens the account page, where the settings are.</extracomment>
        <translation>设置…</translation>
    </message>
    <message>
        <source>Close Window</source>
        <extracomment>The File menu: hides the main window into the tray, or quits where there is no tray.</extracomment>
        <translation>关闭窗口</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Find in note</source>
        <extracomment>The note&apos;s find bar: what to look for.</extracomment>
        <translation>在笔记中查找</translation>
    </message>
    <message>
        <source>Previous match</source>
        <extracomment>The note&apos;s find bar: go to the previous match.</extracomment>
        <translation>上一个匹配项</translation>
    </message>
    <message>
        <source>Next match</source>
        <extracomment>The note&apos;s find bar: go to the next match.</extracomment>
        <translation>下一个匹配项</translation>
    </message>
    <message>
        <source>No matches</source>
        <extracomment>The note&apos;s find bar: the query is nowhere in the note.</extracomment>
        <translation>无匹配项</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>The note&apos;s find bar: the current match and how many there are (&quot;2 of 5&quot;).</extracomment>
        <translation>第 %1 个，共 %2 个</translation>
    </message>
    <message>
        <source>The recording stopped when pelmoset quit unexpectedly. The note keeps what was recorded until then.</source>
        <translation>pelmoset 意外退出，录音随之停止。笔记保留了此前录下的内容。</translation>
    </message>
    <message>
        <source>This version of the app no longer sends notes. Update pelmoset with your system&apos;s package manager to continue.</source>
        <translation>此版本的应用已无法发送笔记。请通过系统的软件包管理器更新 pelmoset 后继续使用。</translation>
    </message>
    <message>
        <source>The disk is full, so some of your notes from pelmoset aren&apos;t stored here. Free some space and keep pelmoset open: they are stored once there is room.</source>
        <translation>磁盘已满，因此你在 pelmoset 中的部分笔记尚未存储在这里。请释放一些空间并保持 pelmoset 打开：一旦有空间，它们就会被存储。</translation>
    </message>
    <message>
        <source>Your notes&apos; file was set aside</source>
        <translation>你的笔记文件已被移到一旁</translation>
    </message>
    <message>
        <source>pelmoset started again with a new file, and your synced notes come back from the server. Notes and changes not yet sent to the server are only in the file set aside, kept at %1</source>
        <translation>pelmoset 已用新文件重新开始，你已同步的笔记会从服务器取回。尚未发送到服务器的笔记和更改只在移到一旁的文件中，保存在 %1</translation>
    </message>
    <message>
        <source>Not recording</source>
        <translation>未在录制</translation>
    </message>
    <message>
        <source>Recording for less than a minute</source>
        <translation>已录制不到一分钟</translation>
    </message>
    <message>
        <source>Recording for %1 min</source>
        <translation>已录制 %1 分钟</translation>
    </message>
    <message>
        <source>This note isn&apos;t being saved: the file pelmoset keeps your notes in was replaced or moved while pelmoset was open. Put the file back and keep pelmoset open, or what it holds of this note is lost.</source>
        <translation>这条笔记没有被保存：pelmoset 保存你笔记的文件在 pelmoset 打开时被替换或移动了。请把文件放回原处并保持 pelmoset 打开，否则它保存的这条笔记内容会丢失。</translation>
    </message>
    <message>
        <source>pelmoset can set this file aside, under a new name beside it, and start again with your notes from the server. Notes and changes not yet sent to the server are only in this file: the new one won&apos;t have them.</source>
        <translation>pelmoset 可以把这个文件以新名称放在旁边，然后用服务器上的笔记重新开始。尚未发送到服务器的笔记和更改只在这个文件中：新文件不会有它们。</translation>
    </message>
    <message>
        <source>pelmoset couldn&apos;t set the file aside. Nothing was changed.</source>
        <translation>pelmoset 无法把文件移到一旁。没有做任何更改。</translation>
    </message>
    <message>
        <source>Set It Aside and Start Again</source>
        <translation>移到一旁并重新开始</translation>
    </message>
</context>
<context>
    <name>tessaline::MarkdownTextView</name>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>拷贝</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Spelling and Grammar</source>
        <translation>拼写和语法</translation>
    </message>
    <message>
        <source>Check Spelling While Typing</source>
        <translation>键入时检查拼写</translation>
    </message>
    <message>
        <source>Check Grammar With Spelling</source>
        <translation>检查拼写时检查语法</translation>
    </message>
    <message>
        <source>Correct Spelling Automatically</source>
        <translation>自动纠正拼写</translation>
    </message>
    <message>
        <source>Smart Quotes</source>
        <translation>智能引号</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>放入</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>撤销%1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>重做%1</translation>
    </message>
</context>
</TS>

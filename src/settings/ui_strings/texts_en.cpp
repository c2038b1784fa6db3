// English interface texts ("en"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_en = uiTextsOfEveryKey({
    "Engine",  // menuEngine
    "Language",  // menuLanguage
    "Microphone",  // menuMicSelect
    "Mic Sensitivity",  // menuMicSensitivity
    "Test Microphone",  // menuMicTest
    "System Output",  // menuSystemOutput
    "Response Speed",  // menuResponseSpeed
    "Auto Return",  // menuAutoEnter
    "Input Method",  // menuInputMode
    "Input Trigger",  // menuInputTrigger
    "Call Word Settings…",  // menuCallwordSettings
    "User Dictionary…",  // menuUserDictionary
    "Vocabulary…",  // menuVocab
    "Launch at Login",  // menuLaunchAtLogin
    "Recent Phrases",  // menuRecentPhrases
    "Check for Updates…",  // menuCheckUpdates
    "Quit",  // menuQuit
    "(none)",  // menuNone
    "Labs",  // menuLabs
    "Experimental features — may change without notice",  // menuLabsNotice
    "Realtime Speed",  // menuSpeedPreset
    "Stable (default)",  // rtSpeedStable
    "Fast",  // rtSpeedFast
    "Fastest (more heat/battery)",  // rtSpeedMax
    "⬆️ New version %@ — Update Now",  // updateAvailableFmt
    "Push-to-Talk Key: %@…",  // menuButtonKeyFmt
    "Command Word: %@",  // menuWakeWordFmt
    "All at Once (default)",  // inputBatch
    "Real-time (beta)",  // inputRealtimeBeta
    "Always On",  // triggerAlways
    "Push-to-Talk",  // triggerButton
    "Call Word",  // triggerCallword
    "Fast (1s) — snappy",  // speedFast
    "Medium (2s)",  // speedMedium
    "Slow (3s) — unhurried speech",  // speedSlow
    "Off",  // enterOff
    "Immediate",  // enterImmediate
    "%@ s",  // secondsFmt
    "Auto Enter in “%@”",  // enterAppFmt
    "Custom…",  // enterCustom
    "Custom… (%@)",  // enterCustomFmt
    "Custom Auto Return Delay",  // enterCustomTitle
    "Enter a delay between 0.0 and 10.0 seconds (decimals allowed, e.g. 1.5).",  // enterCustomBody
    "Enter a number between 0.0 and 10.0 seconds.",  // errEnterRange
    "Loading model…",  // statusLoading
    "Idle",  // statusIdle
    "Listening…",  // statusListening
    "Processing…",  // statusProcessing
    "⏳ Loading model %d%%…",  // statusLoadingPctFmt
    "Input session active (call word)",  // statusSessionActive
    "🎧 Switching mic…",  // statusDeviceSwitching
    "⏳ Catching up…",  // statusCatchingUp
    "⚠️ Mic permission needed",  // warnMicPermission
    "⚠️ Accessibility permission needed (click to open Settings)",  // warnAccessibility
    "⚠️ Mic silent — check input device",  // warnSilence
    "⚠️ Mic connection failed",  // warnAudioFailure
    "⚠️ Pinned mic silent → using %@",  // warnPinnedFallbackFmt
    "Let’s set up permissions",  // permTitle
    "See how your privacy is protected",  // permPrivacyLink
    "Microphone",  // permMicTitle
    "Needed to hear your voice and turn it into text.",  // permMicDesc
    "Accessibility",  // permAxTitle
    "Needed to type the transcribed text into any app.",  // permAxDesc
    "Allowed",  // permAllowed
    "Allow",  // permAllow
    "Continue",  // permContinue
    "Permissions…",  // permMenuItem
    "This language is more accurate with the Whisper engine",  // engineHintTitle
    "For this language the Whisper engine usually recognises speech more accurately than Qwen3. You can switch back at any time.",  // engineHintBody
    "Switch to Whisper",  // engineHintSwitch
    "Keep Qwen3",  // engineHintKeep
    "Auto",  // sensAuto
    "Low (1x) — up close",  // sensLow
    "Medium (3x)",  // sensMedium
    "High (5x)",  // sensHigh
    "Very High (10x) — far away",  // sensVeryHigh
    "OK",  // btnOK
    "Cancel",  // btnCancel
    "Save",  // btnSave
    "Apply",  // btnApply
    "Use",  // btnUse
    "Close",  // btnClose
    "System Default",  // micSystemDefault
    "🔄 Refresh",  // micRefresh
    "Microphone Test Result",  // micTestResult
    "RMS level: %.6f\nRecommended sensitivity: %@",  // micTestResultBodyFmt
    "Microphone Test Failed",  // micTestFailed
    "Please check your microphone.",  // micTestFailedBody
    "Command Word",  // wakeTitle
    "Say this word before a voice command, e.g. “Computer, volume up”.",  // wakeBody
    "Computer",  // wakeDefaultPlaceholder
    "Can’t Save",  // wakeCantSave
    "The command word must be at least 1 character.",  // wakeCantSaveBody
    "User Dictionary",  // dictTitle
    "Replacements applied after dictation. One per line:  wrong -> correct",  // dictBody
    "Copy",  // menuRecentCopy
    "Create Replacement Rule…",  // menuRecentMakeRule
    "Create Replacement Rule",  // dictRuleTitle
    "Enter the wrong spelling and the correct one. In the top field, keep only the part that was wrong.",  // dictRuleBody
    "Wrong spelling",  // dictRuleFromPlaceholder
    "Correct spelling",  // dictRuleToPlaceholder
    "Overly long rules rarely match. Keep only the part that was wrong.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Too short to register (2+ characters)",  // dictVoiceTooShort
    "⚠️ Too long to register",  // dictVoiceTooLong
    "⚠️ Nothing to replace it with — say the correct text too",  // dictVoiceEmptyTo
    "Vocabulary",  // vocabTitle
    "Vocabulary — proper nouns and terms to aid recognition. One word or name per line.",  // vocabHint
    "Replacements — fix wrong spellings. One per line:  wrong -> correct",  // replHint
    "Too many vocabulary words can reduce accuracy. Keep it to about 30 or fewer.",  // vocabTooMany
    "# Words the app often mishears — one per line.\n# Lines starting with # are ignored. Examples:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Format:  wrong -> correct   (one per line)\n# Applied automatically after dictation. Examples:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "This engine doesn't use vocabulary hints for recognition. Replacements still apply.",  // vocabHintUnsupported
    "Push-to-Talk Key",  // pttTitle
    "Press the key you want. A modifier alone (right ⌘, right ⌥, Fn…) or modifier+key (e.g. ⌥Space).\nA plain key alone isn’t accepted (conflicts with typing).\n\nCurrent: %@",  // pttBodyFmt
    "⌨︎ Waiting… press a key",  // pttWaiting
    "Selected: %@",  // pttSelectedFmt
    "A plain key alone isn’t allowed — press it with a modifier",  // pttPlainKeyBlocked
    "System-reserved combo — press a different key",  // pttReservedBlocked
    "Default (right ⌘)",  // pttDefaultRightCmd
    "Call Word Settings",  // callTitle
    "Say the start word to begin typing and the stop word to finish. Typing also stops after the silence timeout.",  // callBody
    "Start call word",  // callStartLabel
    "Stop after silence (s)",  // callStopTimeoutLabel
    "Cloud (My API Key)",  // cloudTitle
    "Turning this on sends your audio to the chosen provider (e.g. OpenAI, Groq). API costs are yours.\n\nYour API key is stored only in this Mac’s Keychain and is never sent to Velmora (there is no server). Audio goes directly to the provider you choose.",  // cloudConsentBody
    "API Key",  // cloudKeyLabel
    "Saved key is kept — type a new one to replace it (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "Server URL (OpenAI-compatible — https required, http only for local server)",  // cloudURLLabel
    "Model",  // cloudModelLabel
    "Delete Key · Turn Off",  // cloudDeleteDisable
    "Check the Server URL",  // cloudURLInvalidTitle
    "The URL is not valid.",  // cloudURLInvalidBody
    "Key Save Failed",  // cloudKeySaveFailTitle
    "Couldn’t save to the Keychain. Please try again.",  // cloudKeySaveFailBody
    "The key contains control characters (such as a line break or tab). Paste only the key.",  // cloudKeyControlCharsBody
    "Enter an API Key",  // cloudKeyNeededTitle
    "Cloud transcription needs a provider API key.",  // cloudKeyNeededBody
    "The URL format is invalid",  // errURLMalformed
    "Enter only the address in the Server URL. Put the key in the API Key field.",  // errURLQueryUserinfo
    "For security, only https is allowed (local servers excepted)",  // errHTTPSOnly
    "No API key is set",  // errNoKey
    "The server URL is invalid",  // errServerURLBad
    "The key is not valid",  // errUnauthorized
    "Cloud transcription failed (HTTP %d)",  // errHTTPFmt
    "The cloud response was empty",  // errEmptyResponse
    "Volume Up",  // cmdVolUp
    "Volume Down",  // cmdVolDown
    "Mute",  // cmdMute
    "Set Volume",  // cmdVolSet
    "Volume %@",  // cmdVolSetArgFmt
    "Brightness Up",  // cmdBrightUp
    "Brightness Down",  // cmdBrightDown
    "Screenshot",  // cmdScreenshot
    "Region Screenshot",  // cmdScreenshotRegion
    "Open Finder",  // cmdFinderOpen
    "New Folder",  // cmdNewFolder
    "Lock Screen",  // cmdLockScreen
    "Toggle Dark Mode",  // cmdDarkMode
    "Open Siri",  // cmdSiri
    "Run Shortcut",  // cmdShortcutRun
    "Shortcut: %@",  // cmdShortcutRunArgFmt
    "Registered %@",  // cmdNavRegisterArgFmt
    "Go to %@",  // cmdNavGotoArgFmt
    "Open App",  // cmdAppLaunch
    "Open %@",  // cmdAppLaunchArgFmt
    "Quit App",  // cmdAppQuit
    "Quit %@",  // cmdAppQuitArgFmt
    "Switch App",  // cmdAppSwitch
    "Switch to %@",  // cmdAppSwitchArgFmt
    "Voice Command",  // notifCommandTitle
    "You typed after dictating, so the command did not run. Heard: “%@”",  // commandNotRunFmt
    "Settings…",  // settingsMenuItem
    "Velmora Settings",  // settingsTitle
    "General",  // tabGeneral
    "Input",  // tabInput
    "Vocabulary & Replacements",  // tabVocab
    "Cloud",  // tabCloud
    "AI Polish",  // tabPolish
    "Permissions",  // tabPermissions
    "Excluded Apps",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Engine, language, startup and updates.",  // settingsDescGeneral
    "How Velmora listens, types and uses your microphone.",  // settingsDescInput
    "Teach Velmora names and terms, and fix words it often gets wrong.",  // settingsDescVocab
    "The access Velmora needs to hear you and type for you.",  // settingsDescPermissions
    "Transcribe on an OpenAI-compatible server with your own API key.",  // settingsDescCloud
    "Let an AI model tidy up the final text before it is typed.",  // settingsDescPolish
    "Apps where dictated text is never typed.",  // settingsDescExcluded
    "Jump to saved windows and tabs by voice.",  // settingsDescNav
    "Recognition",  // settingsGroupRecognition
    "App",  // settingsGroupApp
    "Listening",  // settingsGroupListening
    "Typing",  // settingsGroupTyping
    "Microphone",  // settingsGroupMic
    "App Language",  // settingsAppLanguage
    "Follows system (%@)",  // settingsFollowsSystemFmt
    "Command Word",  // settingsWakeLabel
    "Stop Word",  // settingsStopWord
    "Record Key…",  // settingsRecordKey
    "About",  // settingsGroupAbout
    "Version",  // settingsVersion
    "About Velmora…",  // settingsAboutButton
    "Save Voice Data Locally",  // settingsVoiceArchive
    "Silence Timeout (s)",  // settingsCallTimeout
    "Live Preview",  // settingsLivePreview
    "Position",  // settingsPreviewPosition
    "Text Size",  // settingsPreviewFontSize
    "Bottom of Screen",  // previewPosScreenBottom
    "Top of Screen",  // previewPosScreenTop
    "Bottom of Window",  // previewPosWindowBottom
    "Below Cursor",  // previewPosCaret
    "Small",  // previewSizeSmall
    "Medium",  // previewSizeMedium
    "Large",  // previewSizeLarge
    "Extra Large",  // previewSizeXLarge
    "This is how it looks",  // previewSample
    "Preview",  // settingsGroupPreview
    "Text Contrast",  // settingsPreviewContrast
    "Glass Opacity",  // settingsPreviewOpacity
    "Outline",  // previewContrastOutline
    "Band",  // previewContrastBand
    "None",  // previewContrastPlain
    "Clear",  // previewOpacityClear
    "Light",  // previewOpacityLight
    "Medium",  // previewOpacityMedium
    "Strong",  // previewOpacityStrong
    "Display",  // settingsPreviewScreen
    "Screen with Pointer",  // previewScreenAuto
    "Main Display",  // previewScreenPrimary
    "Status",  // settingsStatus
    "Cloud engine in use",  // settingsCloudActive
    "Not in use",  // settingsCloudInactive
    "Audio Devices",  // settingsAudioAdvanced
    "Input Device",  // settingsInputDevice
    "Backup Input (if first is silent)",  // settingsInputFallback
    "1st choice",  // micPrimary
    "2nd choice (if 1st fails)",  // micBackup
    "None (system default)",  // micBackupNone
    "Swap 1st ↔ 2nd",  // micSwap
    "In use now: %@",  // micInUseFmt
    "Output Device",  // settingsOutputDevice
    "Applies to Velmora sound effects only, not the system output.",  // settingsOutputDeviceHint
    "Excluded apps",  // excludedTitle
    "When one of these apps is frontmost, dictation is not typed — this prevents your speech from going into the wrong window. Voice commands still work.",  // excludedHint
    "Add app…",  // excludedAdd
    "Remove",  // excludedRemove
    "No apps added",  // excludedEmpty
    "Dictation paused (excluded app)",  // excludedPaused
    "Navigation",  // tabNav
    "Say “register this window as <name>” to save the current window, then “go to <name>” to switch back to it by voice. Works with app windows.",  // navHint
    "No targets registered yet",  // navEmpty
    "Remove",  // navRemove
    "App",  // navKindApp
    "Window",  // navKindWindow
    "Terminal tab",  // navKindTab
    "tmux window (optional)",  // navTmuxPlaceholder
    "KakaoTalk chat navigation (experimental)",  // navKakaoToggle
    "Experimental: behavior may change with KakaoTalk updates.",  // navKakaoInfo
    "%@ — keep talking to type",  // cmdKakaoOpenArgFmt
    "Edit…",  // navEditRow
    "Add",  // navAddButton
    "Edit target",  // navEditTitle
    "Add target",  // navAddTitle
    "Name",  // navFieldName
    "Kind",  // navFieldKind
    "App",  // navFieldApp
    "Window title",  // navFieldParamWindow
    "Tab title",  // navFieldParamTab
    "tmux window",  // navFieldTmux
    "Enter manually…",  // navManualBundle
    "Bundle ID",  // navManualBundlePlaceholder
    "Recapture from current window",  // navCapture
    "Click the window to go to… %d",  // navCaptureCountdownFmt
    "Capture complete",  // navCaptureDone
    "Capture failed",  // navCaptureFail
    "Another target is already named “%@”.",  // navNameTakenFmt
    "Use AI Polish",  // polishEnable
    "The final transcript is sent with your own API key directly to the provider (no relay through us) and polished before typing. If it fails, the original text is typed as-is. The key is stored only in the Keychain.",  // polishConsentBody
    "Off during real-time input (already typed live)",  // polishRealtimeNotice
    "Grammar",  // polishPresetGrammar
    "Format",  // polishPresetFormat
    "Translate to English",  // polishPresetTranslate
    "Custom",  // polishPresetCustom
    "Custom Prompt",  // polishCustomLabel
    "e.g. Rewrite as a polite business email",  // polishCustomPlaceholder
    "Using the transcription cloud key",  // polishKeyFallback
    "Load Models",  // loadModels
    "Loading…",  // loadModelsLoading
    "Failed to load models: %@",  // loadModelsFailFmt
    "No models found",  // loadModelsEmpty
    "Loaded %d models",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Network error",  // loadModelsNetwork
    "Another app came to the front while you dictated: the rest is on the clipboard.",  // typingTargetChanged
    "Turning this on sends your audio to the chosen provider (e.g. OpenAI, Groq). API costs are yours.\n\nYour API key is stored only in this computer’s keyring (Secret Service) and is never sent to Velmora (there is no server). Audio goes directly to the provider you choose.",  // cloudConsentBodyLinux
    "The final transcript is sent with your own API key directly to the provider (no relay through us) and polished before typing. If it fails, the original text is typed as-is. The key is stored only in the keyring (Secret Service).",  // polishConsentBodyLinux
    "Couldn’t save to the keyring. Please try again.",  // cloudKeySaveFailBodyLinux
    "Press the key you want. A modifier alone (right Super, right Alt, right Ctrl…) or modifier+key (e.g. Alt+Space).\nA plain key alone isn’t accepted (conflicts with typing).\n\nCurrent: %@",  // pttBodyLinuxFmt
    "Default (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ is done. %@",  // agentDoneFmt
    "%@ needs your attention.",  // agentNeedsInputFmt
    "%@ asks for permission: %@. Allow it?",  // agentPermAskFmt
    "Allowed.",  // agentPermAllowed
    "Denied.",  // agentPermDenied
    "No clear answer. Please check the terminal.",  // agentPermNoAnswer
    "Codex is done. %@",  // codexDoneFmt
    "Sent to Codex.",  // codexSent
    "Codex isn’t installed. Install the Codex CLI first.",  // codexNotFound
    "The Codex task failed.",  // codexFailed
    "What should Codex do?",  // codexEmptyTask
    "Waiting for your spoken answer",  // agentWaitingTooltip
    "Agents",  // tabAgent
    "Hear when coding agents finish, and answer them by voice.",  // settingsDescAgent
    "Agent remote",  // agentEnable
    "Read out finished tasks",  // agentAnnounce
    "Allow or deny by voice",  // agentVoicePermission
    "Answer wait",  // agentPermTimeout
    "Connect to Claude Code",  // agentConnectClaude
    "Disconnect",  // agentDisconnectClaude
    "Connected",  // agentStatusConnected
    "Not connected",  // agentStatusNotConnected
    "Couldn’t update Claude Code settings: %@",  // agentConnectFailFmt
    "Hooks are connected, but the voice tools (MCP) couldn’t be registered because the claude command wasn’t found.",  // agentMcpFailed
    "“Codex, …” voice command",  // agentCodexEnable
    "Codex folder",  // agentCodexFolder
    "Choose…",  // agentChooseFolder
    "Notice voice",  // agentVoice
    "Automatic (best voice)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Enhanced",  // agentVoiceEnhanced
    "Free high-quality voices: System Settings > Accessibility > Spoken Content",  // agentVoiceGetHint
    "I'll read your notices in this voice.",  // agentVoiceSample
    "Done phrase",  // agentDonePhrase
    "Attention phrase",  // agentNeedsPhrase
    "Default",  // agentPhraseReset
    "{project} project name · {result} result · {request} request. Empty = default.",  // agentPhraseHint
    "Spoken summary",  // agentSumStyle
    "One-line conclusion",  // agentSumOneLine
    "Conclusion + my to-do",  // agentSumActions
    "Two or three sentences",  // agentSumBrief
    "Write my own",  // agentSumCustom
    "Summary instruction",  // agentSumCustomRow
    "e.g. Say whether tests passed, then the next step",  // agentSumCustomPlaceholder
    "Length",  // agentSumLength
    "Short",  // agentSumShort
    "Medium",  // agentSumNormal
    "Long",  // agentSumLong
    "Say project name first",  // agentSumProjectFirst
    "Instruction to session",  // agentSumPreview
    "Found on this Mac",  // ttsGroupFound
    "System voices",  // ttsGroupSystem
    "Downloadable voices",  // ttsGroupModels
    "Female %@",  // ttsFemaleFmt
    "Male %@",  // ttsMaleFmt
    "high quality",  // ttsHighQuality
    "downloading %@",  // ttsDownloadingFmt
    "error",  // ttsFailed
    "ready to use",  // ttsReadyHere
    "Server found: %@",  // ttsServerFoundFmt
    "system voice for this language",  // ttsSystemOnlyLang
    "Preview",  // ttsPreview
    "Download (%@)",  // ttsDownloadFmt
    "Delete (%@)",  // ttsDeleteFmt
    "Cancel",  // ttsCancel
    "Find again",  // ttsRescan
    "Searching",  // ttsScanning
    "Voice model",  // ttsModelRow
    "Download the %@ voice model (%@)?",  // ttsConfirmFmt
    "It runs on this Mac only. Notices stay in the system voice until it's ready.",  // ttsConfirmBody
    "Answer cards",  // agentAnswerCard
    "Auto close",  // agentAutoClose
    "Off",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Recent Answers",  // menuRecentAnswers
    "Copy original",  // cardCopy
    "Collapse",  // cardCollapse
    "Expand",  // cardExpand
    "Close",  // cardClose
    "Mute this folder's alerts",  // cardMuteFolder
    "Turn this folder's alerts back on",  // cardUnmuteFolder
    "Claude Code (the claude command) wasn't found. Install it, then try again.",  // agentClaudeNotFound
    "The plugin inside Velmora is missing. Reinstall Velmora.",  // agentPluginBundleMissing
    "Move Velmora to the Applications folder, open it again, then connect.",  // agentMoveToApplications
    "Speak to send",  // cardReplySpeak
    "Working",  // cardReplyWorking
    "Resting",  // cardReplyResting
    "Click, then speak to continue this session",  // cardReplyHint
    "Reply from cards",  // agentCardReply
    "Reply wait",  // agentCardReplyWait
    "Done",  // cardStateDone
    "Listening",  // cardStateListening
    "Sent",  // cardStateSent
    "Card text",  // agentCardText
    "Card theme",  // agentCardTheme
    "Auto",  // cardThemeAuto
    "Light",  // cardThemeLight
    "Dark",  // cardThemeDark
    "Terminal green",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "System",  // cardFontSystem
    "Monospace (SF Mono)",  // cardFontMono
    "Line %@",  // cardLineFmt
    "Background opacity",  // cardOpacity
    "Reset card position",  // cardResetPlacement
    "Listen on hover",  // agentCardHoverListen
    "Sending",  // cardStateSending
    "Add",  // cardStateAppend
    "Working — sends at next step",  // cardAppendPending
    "Delivered",  // cardAppendDelivered
    "New messages",  // cardNewMessages
    "No terminal is known for this session: a reply goes back through its Stop hook, and the agent reads it as hook feedback, not as your prompt.",  // cardReplyHookOnly
    "Resting, so it can't take your words",  // cardRestingTip
    "Drag to move",  // cardGripTip
    "Message",  // cardInputPlaceholder
    "Resting, so it can't send",  // cardRestingCantSend
    "Scraps",  // cardScraps
    "Remove attachment",  // cardAttachRemove
    "Copied",  // cardCopied
    "“%@” is too large to attach (up to 512 MB).",  // cardAttachTooLargeFmt
    "Put in message box",  // cardHighlightToInput
    "Remove",  // cardHighlightRemove
    "Recent attachments",  // cardRecentAttachments
    "No scraps yet — drag over text to save one",  // cardNoScraps
    "Drop to attach",  // cardDropToAttach
    "Drop to add to the message",  // cardDropToInsert
    "Remember scraps",  // agentScrapRemember
    "Clear all",  // agentScrapClearAll
    "Typed in the terminal",  // cardSourceTerminal
    "Spoken",  // cardSourceVoice
    "This answer couldn’t be shown.",  // cardPageLoadFailed
    "Show card for terminal input",  // agentTerminalOpensCard
    "Reply right after alerts",  // agentQuickReply
    "Get told when Claude Code finishes, and keep it going by voice.",  // agentConnectPromptBody
    "Connect",  // agentConnectPromptConnect
    "Later",  // agentConnectPromptLater
    "Connected. Applies to Claude Code sessions you open from now on.",  // agentConnectDone
    "plugin %@",  // agentPluginFmt
    "Updating",  // agentStatusUpdating
    "new session needed",  // agentStatusNewSession
    "The settings could not be opened",  // settingsLinkFailedTitle
    "This desktop has no settings panel for the microphone. In your sound settings (or pavucontrol), check that the microphone is connected, enabled and not muted.",  // settingsLinkMicrophoneHelp
    "This desktop has no accessibility settings panel. Turn on assistive technologies in your desktop's settings so that Velmora Qor can read the focused text field.",  // settingsLinkAccessibilityHelp
    "This desktop has no sound settings panel. Choose the input device in your desktop's sound settings or pavucontrol, then pick it in the Velmora Qor menu.",  // settingsLinkSoundInputHelp
    "You're up to date",  // updateUpToDate
    "Velmora Qor %@ is the newest version available.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ is available",  // updateFoundFmt
    "You have version %@. Install the new version from where you got Velmora Qor.",  // updateFoundBodyFmt
    "No update feed is set for this build",  // updateNoFeed
    "This build does not check for updates. Get new versions from where you installed Velmora Qor.",  // updateNoFeedBody
    "The update check failed",  // updateCheckFailed
    "Skip This Version",  // updateSkipVersion
    "Remind Me Later",  // updateRemindLater
    "%@ did not work",  // cmdFailedFmt
    "Voice models can’t be downloaded in this build. The search button finds a model already on this computer.",  // ttsNoDownloadNote
    "The %@ voice model can’t be downloaded in this build.",  // ttsNoDownloadFmt
    "Engine not ready: %@",  // statusEngineNotReadyFmt
    "No keyring service is running, so API keys are kept in memory for this run only. Enter them again after a restart.",  // keysMemoryOnly
    "API keys are not saved",  // keysMemoryOnlyTitle
    "Loaded 1 model",  // loadModelsDoneOne
    "Push-to-Talk Key: %@",  // pttKeyLabelFmt
    "Push-to-Talk needs a desktop that offers global shortcuts.",  // pttNeedsGlobalShortcuts
    "Right %@",  // keyRightFmt
    "Left %@",  // keyLeftFmt
    "This build has no on-device recogniser (Whisper, Qwen3-ASR). Choose the cloud engine.",  // engineNoOnDeviceRuntime
    "System voices come from espeak-ng. This build has no higher-quality voices to add.",  // agentVoiceGetHintLinux
    "Found on this computer",  // ttsGroupFoundLinux
    "It runs on this computer only. Notices stay in the system voice until it's ready.",  // ttsConfirmBodyLinux
    "Open the web browser",  // cmdOpenBrowserLinux
    "Open the text editor",  // cmdOpenTextEditorLinux
    "The microphone was interrupted while you spoke — please say that again.",  // takeLostMicInterrupted
    "The cloud server could not be reached (%@)",  // errCloudUnreachableFmt
    "The server redirected to %@, which is not allowed",  // errCloudRedirectRefusedFmt
    "Dictation lost: %@",  // statusTakeFailedFmt
    "A dictation could not be transcribed",  // takeFailedTitle
    "Dictation needs a transcription server",  // firstStartCloudTitle
    "This build has no on-device recogniser: it transcribes on an OpenAI-compatible server (any such server, a local one too). Enter the server's address and an API key in Settings → Cloud.",  // firstStartCloudBody
    "Open Cloud Settings",  // btnOpenCloudSettings
    "Not Now",  // btnNotNow
    "The server answered with a web page, not a transcript",  // errCloudWebPage
    "The cloud server closed the connection without answering",  // errCloudConnectionClosed
    "⚠️ The desktop did not allow typing (dictate again, or click here, and allow it when the desktop asks)",  // warnTypingConsent
    "Downloading %@: %@ of %@",  // whisperDownloadingFmt
    "No Whisper model: the model hub cannot be reached and none is stored. Copy %@ into a new folder inside %@, then choose Whisper again.",  // whisperNoModelFmt
    "This processor lacks AVX2, which the on-device recogniser needs. Choose the cloud engine.",  // whisperCpuUnsupported
    "Whisper model: %@",  // whisperDownloadFailedFmt
    "Dictation runs on this computer",  // firstStartWhisperTitle
    "The Whisper model %@ (%@) is being downloaded once from the model hub into %@. Dictation starts as soon as it is loaded; the menu shows the progress. To transcribe on a server instead, choose Cloud under Engine.",  // firstStartWhisperBodyFmt
    "More words heard than fit the time spoken",  // takeDroppedSpeechRate
});

}  // namespace qor

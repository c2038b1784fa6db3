// Cantonese (traditional characters) interface texts ("yue"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_yue = uiTextsOfEveryKey({
    "引擎",  // menuEngine
    "語言",  // menuLanguage
    "咪高峰",  // menuMicSelect
    "咪高峰靈敏度",  // menuMicSensitivity
    "測試咪高峰",  // menuMicTest
    "系統輸出",  // menuSystemOutput
    "響應速度",  // menuResponseSpeed
    "自動 Enter",  // menuAutoEnter
    "輸入方式",  // menuInputMode
    "輸入方式觸發",  // menuInputTrigger
    "呼叫詞設定…",  // menuCallwordSettings
    "用戶字典…",  // menuUserDictionary
    "詞彙表…",  // menuVocab
    "登入時啟動",  // menuLaunchAtLogin
    "最近嘅句子",  // menuRecentPhrases
    "檢查更新…",  // menuCheckUpdates
    "結束",  // menuQuit
    "(無)",  // menuNone
    "實驗室",  // menuLabs
    "實驗功能 — 可能會隨時改變，唔會另行通知",  // menuLabsNotice
    "即時速度",  // menuSpeedPreset
    "穩定 (預設)",  // rtSpeedStable
    "快速",  // rtSpeedFast
    "最快 (會熱啲、用多啲電)",  // rtSpeedMax
    "⬆️ 新版本 %@ — 立即更新",  // updateAvailableFmt
    "按住講嘢鍵：%@…",  // menuButtonKeyFmt
    "指令詞：%@",  // menuWakeWordFmt
    "一次過輸入 (預設)",  // inputBatch
    "即時 (測試版)",  // inputRealtimeBeta
    "一直開住",  // triggerAlways
    "按住講嘢",  // triggerButton
    "呼叫詞",  // triggerCallword
    "快 (1秒) — 反應快",  // speedFast
    "中 (2秒)",  // speedMedium
    "慢 (3秒) — 慢慢講都得",  // speedSlow
    "關閉",  // enterOff
    "即刻",  // enterImmediate
    "%@ 秒",  // secondsFmt
    "喺「%@」自動按 Enter",  // enterAppFmt
    "自訂…",  // enterCustom
    "自訂… (%@)",  // enterCustomFmt
    "自訂自動 Enter 延遲",  // enterCustomTitle
    "請輸入 0.0 至 10.0 秒之間嘅延遲 (可以有小數，例如 1.5)。",  // enterCustomBody
    "請輸入 0.0 至 10.0 秒之間嘅數字。",  // errEnterRange
    "載入緊模型…",  // statusLoading
    "待命中",  // statusIdle
    "聽緊…",  // statusListening
    "處理緊…",  // statusProcessing
    "⏳ 載入緊模型 %d%%…",  // statusLoadingPctFmt
    "輸入中 (呼叫詞)",  // statusSessionActive
    "🎧 切換緊咪…",  // statusDeviceSwitching
    "⏳ 追緊進度…",  // statusCatchingUp
    "⚠️ 需要咪高峰權限",  // warnMicPermission
    "⚠️ 需要輔助使用權限 (撳一下開設定)",  // warnAccessibility
    "⚠️ 咪冇聲 — 請檢查輸入裝置",  // warnSilence
    "⚠️ 咪連接唔到",  // warnAudioFailure
    "⚠️ 固定嘅咪冇聲 → 而家用緊 %@",  // warnPinnedFallbackFmt
    "一齊設定權限啦",  // permTitle
    "睇下點樣保護你嘅私隱",  // permPrivacyLink
    "咪高峰",  // permMicTitle
    "要聽到你把聲先可以轉做文字。",  // permMicDesc
    "輔助使用",  // permAxTitle
    "要將轉寫好嘅文字打入任何應用程式。",  // permAxDesc
    "已允許",  // permAllowed
    "允許",  // permAllow
    "繼續",  // permContinue
    "權限…",  // permMenuItem
    "呢種語言用 Whisper 引擎會準啲",  // engineHintTitle
    "呢種語言通常用 Whisper 引擎會比 Qwen3 聽得準啲。你隨時都可以轉返。",  // engineHintBody
    "轉用 Whisper",  // engineHintSwitch
    "繼續用 Qwen3",  // engineHintKeep
    "自動",  // sensAuto
    "低 (1x) — 近距離",  // sensLow
    "中 (3x)",  // sensMedium
    "高 (5x)",  // sensHigh
    "好高 (10x) — 遠距離",  // sensVeryHigh
    "確定",  // btnOK
    "取消",  // btnCancel
    "儲存",  // btnSave
    "應用程式",  // btnApply
    "使用",  // btnUse
    "關閉",  // btnClose
    "系統預設",  // micSystemDefault
    "🔄 重新整理",  // micRefresh
    "咪高峰測試結果",  // micTestResult
    "RMS 音量：%.6f\n建議靈敏度：%@",  // micTestResultBodyFmt
    "咪高峰測試失敗",  // micTestFailed
    "請檢查你嘅咪高峰。",  // micTestFailedBody
    "指令詞",  // wakeTitle
    "講音聲指令之前先講呢個詞，例如「電腦，大聲啲」。",  // wakeBody
    "電腦",  // wakeDefaultPlaceholder
    "儲存唔到",  // wakeCantSave
    "指令詞最少要有 1 個字元。",  // wakeCantSaveBody
    "用戶字典",  // dictTitle
    "聽寫之後會套用嘅替換規則。每行一條：  錯 -> 啱",  // dictBody
    "複製",  // menuRecentCopy
    "建立替換規則…",  // menuRecentMakeRule
    "建立替換規則",  // dictRuleTitle
    "輸入錯嘅寫法同啱嘅寫法。上面嗰格淨係留低寫錯嘅部分。",  // dictRuleBody
    "錯嘅寫法",  // dictRuleFromPlaceholder
    "啱嘅寫法",  // dictRuleToPlaceholder
    "太長嘅規則好少會配對到。淨係留低寫錯嘅部分就得。",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ 太短，冇加到 (最少 2 個字元)",  // dictVoiceTooShort
    "⚠️ 太長，冇加到",  // dictVoiceTooLong
    "⚠️ 冇替換文字，冇加到",  // dictVoiceEmptyTo
    "詞彙表",  // vocabTitle
    "詞彙表 — 幫手識別嘅專有名詞同術語。每行一個詞或者名。",  // vocabHint
    "替換 — 改正錯嘅寫法。每行一條：  錯 -> 啱",  // replHint
    "詞彙太多反而可能會冇咁準。建議保持喺 30 個左右或以下。",  // vocabTooMany
    "# 成日聽錯嘅詞 — 每行一個。\n# 用 # 開頭嘅行會被略過。例如：\n# Velmora\n# Kubernetes\n# 阮醫生",  // vocabExample
    "# 格式：  錯 -> 啱   (每行一條)\n# 聽寫之後自動套用。例如：\n# 維爾 莫拉 -> Velmora\n# 丘文 -> Qwen",  // replExample
    "呢個引擎唔會用詞彙提示嚟識別。替換規則照樣有效。",  // vocabHintUnsupported
    "按住講嘢鍵",  // pttTitle
    "撳你想用嘅鍵。可以淨係撳修飾鍵 (右⌘、右⌥、Fn…)，或者修飾鍵+鍵 (例如 ⌥Space)。\n唔接受淨係一個普通鍵 (會同打字撞)。\n\n而家：%@",  // pttBodyFmt
    "⌨︎ 等緊… 請撳一個鍵",  // pttWaiting
    "已揀：%@",  // pttSelectedFmt
    "唔可以淨係用普通鍵 — 請同修飾鍵一齊撳",  // pttPlainKeyBlocked
    "系統保留嘅組合 — 請撳第二個鍵",  // pttReservedBlocked
    "預設 (右⌘)",  // pttDefaultRightCmd
    "呼叫詞設定",  // callTitle
    "講開始詞就開始輸入，講結束詞就停。靜咗超過設定時間都會停。",  // callBody
    "開始呼叫詞",  // callStartLabel
    "靜音後停止 (秒)",  // callStopTimeoutLabel
    "雲端 (我嘅 API 金鑰)",  // cloudTitle
    "開咗之後，你嘅錄音會傳去你揀嘅供應商 (例如 OpenAI、Groq)。API 費用由你自己負責。\n\n你嘅 API 金鑰只會儲存喺呢部 Mac 嘅鎖匙圈，永遠唔會傳畀 Velmora (我哋冇伺服器)。錄音會直接傳去你揀嘅供應商。",  // cloudConsentBody
    "API 金鑰",  // cloudKeyLabel
    "會繼續用已儲存嘅金鑰 — 輸入新金鑰就會取代 (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "伺服器 URL (兼容 OpenAI — 一定要 https，只有本機伺服器可以用 http)",  // cloudURLLabel
    "模型",  // cloudModelLabel
    "刪除金鑰 · 關閉",  // cloudDeleteDisable
    "請檢查伺服器 URL",  // cloudURLInvalidTitle
    "呢個 URL 唔啱。",  // cloudURLInvalidBody
    "儲存金鑰失敗",  // cloudKeySaveFailTitle
    "儲存唔到落鎖匙圈。請再試一次。",  // cloudKeySaveFailBody
    "金鑰包含控制字元(例如換行或 Tab)。請只貼上金鑰本身。",  // cloudKeyControlCharsBody
    "請輸入 API 金鑰",  // cloudKeyNeededTitle
    "雲端轉寫需要供應商嘅 API 金鑰。",  // cloudKeyNeededBody
    "URL 格式唔啱",  // errURLMalformed
    "伺服器 URL 淨係填地址。金鑰請填喺 API 金鑰嗰格。",  // errURLQueryUserinfo
    "為咗安全，只准用 https (本機伺服器除外)",  // errHTTPSOnly
    "未設定 API 金鑰",  // errNoKey
    "伺服器 URL 唔啱",  // errServerURLBad
    "金鑰無效",  // errUnauthorized
    "雲端轉寫失敗 (HTTP %d)",  // errHTTPFmt
    "雲端回應係空嘅",  // errEmptyResponse
    "大聲啲",  // cmdVolUp
    "細聲啲",  // cmdVolDown
    "靜音",  // cmdMute
    "設定音量",  // cmdVolSet
    "音量 %@",  // cmdVolSetArgFmt
    "調高亮度",  // cmdBrightUp
    "調低亮度",  // cmdBrightDown
    "截圖",  // cmdScreenshot
    "區域截圖",  // cmdScreenshotRegion
    "開啟 Finder",  // cmdFinderOpen
    "新增資料夾",  // cmdNewFolder
    "鎖螢幕",  // cmdLockScreen
    "切換深色模式",  // cmdDarkMode
    "開啟 Siri",  // cmdSiri
    "執行捷徑",  // cmdShortcutRun
    "捷徑：%@",  // cmdShortcutRunArgFmt
    "登記咗 %@",  // cmdNavRegisterArgFmt
    "去 %@",  // cmdNavGotoArgFmt
    "開啟應用程式",  // cmdAppLaunch
    "開啟 %@",  // cmdAppLaunchArgFmt
    "結束應用程式",  // cmdAppQuit
    "結束 %@",  // cmdAppQuitArgFmt
    "切換應用程式",  // cmdAppSwitch
    "轉去 %@",  // cmdAppSwitchArgFmt
    "語音指令",  // notifCommandTitle
    "聽寫之後你再輸入咗內容，所以冇執行指令。聽到嘅係：「%@」",  // commandNotRunFmt
    "設定…",  // settingsMenuItem
    "Velmora 設定",  // settingsTitle
    "通用",  // tabGeneral
    "輸入",  // tabInput
    "詞彙同替換",  // tabVocab
    "雲端",  // tabCloud
    "AI 潤飾",  // tabPolish
    "權限",  // tabPermissions
    "排除嘅應用程式",  // tabExcluded
    "[實驗室] %@",  // labsTabPrefixFmt
    "引擎、語言、啟動同更新。",  // settingsDescGeneral
    "Velmora 點樣聽、點樣打字同用你嘅咪。",  // settingsDescInput
    "教 Velmora 認識名同術語，改正佢成日聽錯嘅字。",  // settingsDescVocab
    "Velmora 要聽你講嘢同幫你打字所需嘅權限。",  // settingsDescPermissions
    "用你自己嘅 API 金鑰喺兼容 OpenAI 嘅伺服器轉寫。",  // settingsDescCloud
    "打字之前畀 AI 模型執靚最後嘅文字。",  // settingsDescPolish
    "永遠唔會打入聽寫文字嘅應用程式。",  // settingsDescExcluded
    "用把聲跳去儲存咗嘅視窗同分頁。",  // settingsDescNav
    "識別",  // settingsGroupRecognition
    "應用程式",  // settingsGroupApp
    "聆聽",  // settingsGroupListening
    "輸入",  // settingsGroupTyping
    "咪高峰",  // settingsGroupMic
    "應用程式語言",  // settingsAppLanguage
    "跟系統 (%@)",  // settingsFollowsSystemFmt
    "指令詞",  // settingsWakeLabel
    "結束詞",  // settingsStopWord
    "錄製按鍵…",  // settingsRecordKey
    "關於",  // settingsGroupAbout
    "版本",  // settingsVersion
    "關於 Velmora…",  // settingsAboutButton
    "喺本機儲存語音資料",  // settingsVoiceArchive
    "靜音超時 (秒)",  // settingsCallTimeout
    "即時預覽",  // settingsLivePreview
    "位置",  // settingsPreviewPosition
    "文字大小",  // settingsPreviewFontSize
    "螢幕底部",  // previewPosScreenBottom
    "螢幕頂部",  // previewPosScreenTop
    "視窗底部",  // previewPosWindowBottom
    "游標下方",  // previewPosCaret
    "小",  // previewSizeSmall
    "中",  // previewSizeMedium
    "大",  // previewSizeLarge
    "特大",  // previewSizeXLarge
    "效果就係咁",  // previewSample
    "預覽",  // settingsGroupPreview
    "文字對比度",  // settingsPreviewContrast
    "玻璃不透明度",  // settingsPreviewOpacity
    "描邊",  // previewContrastOutline
    "色帶",  // previewContrastBand
    "無",  // previewContrastPlain
    "透明",  // previewOpacityClear
    "淡",  // previewOpacityLight
    "中",  // previewOpacityMedium
    "濃",  // previewOpacityStrong
    "顯示器",  // settingsPreviewScreen
    "指標所在嘅螢幕",  // previewScreenAuto
    "主顯示器",  // previewScreenPrimary
    "狀態",  // settingsStatus
    "用緊雲端引擎",  // settingsCloudActive
    "冇用緊",  // settingsCloudInactive
    "音訊設備",  // settingsAudioAdvanced
    "輸入設備",  // settingsInputDevice
    "後備輸入 (第一個冇聲嘅時候)",  // settingsInputFallback
    "第一選擇",  // micPrimary
    "第二選擇 (第一個唔得嘅時候)",  // micBackup
    "冇 (系統預設)",  // micBackupNone
    "對調第一 ↔ 第二",  // micSwap
    "而家用緊：%@",  // micInUseFmt
    "輸出設備",  // settingsOutputDevice
    "只係影響 Velmora 嘅音效，唔會改系統輸出。",  // settingsOutputDeviceHint
    "排除嘅應用程式",  // excludedTitle
    "呢啲應用程式喺最前面嘅時候，唔會打入聽寫文字 — 避免你講嘅嘢打咗入錯嘅視窗。語音指令照樣用得。",  // excludedHint
    "加入應用程式…",  // excludedAdd
    "移除",  // excludedRemove
    "未加入任何應用程式",  // excludedEmpty
    "聽寫暫停咗 (排除嘅應用程式)",  // excludedPaused
    "導航",  // tabNav
    "講「將呢個視窗登記做<名>」就會儲存而家嘅視窗，之後講「去<名>」就可以用把聲轉返去。適用於應用程式視窗。",  // navHint
    "仲未登記任何目標",  // navEmpty
    "移除",  // navRemove
    "應用程式",  // navKindApp
    "視窗",  // navKindWindow
    "終端機分頁",  // navKindTab
    "tmux 視窗 (可選)",  // navTmuxPlaceholder
    "KakaoTalk 聊天導航 (實驗)",  // navKakaoToggle
    "實驗功能：KakaoTalk 更新之後運作可能會變。",  // navKakaoInfo
    "%@ — 繼續講就會打字",  // cmdKakaoOpenArgFmt
    "編輯…",  // navEditRow
    "添加",  // navAddButton
    "編輯目標",  // navEditTitle
    "添加目標",  // navAddTitle
    "名稱",  // navFieldName
    "類型",  // navFieldKind
    "應用程式",  // navFieldApp
    "視窗標題",  // navFieldParamWindow
    "分頁標題",  // navFieldParamTab
    "tmux 視窗",  // navFieldTmux
    "手動輸入…",  // navManualBundle
    "Bundle ID",  // navManualBundlePlaceholder
    "喺而家嘅視窗重新擷取",  // navCapture
    "請撳一下要去嘅視窗… %d",  // navCaptureCountdownFmt
    "擷取完成",  // navCaptureDone
    "擷取失敗",  // navCaptureFail
    "「%@」呢個名已經有另一個目標用緊。",  // navNameTakenFmt
    "使用 AI 潤飾",  // polishEnable
    "最後嘅轉寫會用你自己嘅 API 金鑰直接傳去供應商 (唔經我哋)，打字之前會潤飾。失敗嘅話會照原文打出嚟。金鑰只會儲存喺鎖匙圈。",  // polishConsentBody
    "即時輸入時關閉 (已經即時打咗)",  // polishRealtimeNotice
    "文法",  // polishPresetGrammar
    "格式",  // polishPresetFormat
    "譯做英文",  // polishPresetTranslate
    "自訂",  // polishPresetCustom
    "自訂提示",  // polishCustomLabel
    "例如：改寫成有禮貌嘅商務電郵",  // polishCustomPlaceholder
    "用緊轉寫用嘅雲端金鑰",  // polishKeyFallback
    "載入模型",  // loadModels
    "載入緊…",  // loadModelsLoading
    "載入模型失敗：%@",  // loadModelsFailFmt
    "搵唔到模型",  // loadModelsEmpty
    "載入咗 %d 個模型",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "網絡錯誤",  // loadModelsNetwork
    "講緊嘢嘅時候另一個應用程式跳咗去前面，其餘內容已經複製到剪貼簿。",  // typingTargetChanged
    "開咗之後，你嘅錄音會傳去你揀嘅供應商 (例如 OpenAI、Groq)。API 費用由你自己負責。\n\n你嘅 API 金鑰只會儲存喺呢部電腦嘅鎖匙圈 (Secret Service)，永遠唔會傳畀 Velmora (我哋冇伺服器)。錄音會直接傳去你揀嘅供應商。",  // cloudConsentBodyLinux
    "最後嘅轉寫會用你自己嘅 API 金鑰直接傳去供應商 (唔經我哋)，打字之前會潤飾。失敗嘅話會照原文打出嚟。金鑰只會儲存喺鎖匙圈 (Secret Service)。",  // polishConsentBodyLinux
    "儲存唔到落鎖匙圈。請再試一次。",  // cloudKeySaveFailBodyLinux
    "撳你想用嘅鍵。可以淨係撳修飾鍵 (右Super、右Alt、右Ctrl…)，或者修飾鍵+鍵 (例如 Alt+Space)。\n唔接受淨係一個普通鍵 (會同打字撞)。\n\n而家：%@",  // pttBodyLinuxFmt
    "預設 (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ 做完喇。%@",  // agentDoneFmt
    "%@ 要你確認下。",  // agentNeedsInputFmt
    "%@ 想要權限：%@。准唔准？",  // agentPermAskFmt
    "准咗。",  // agentPermAllowed
    "拒絕咗。",  // agentPermDenied
    "聽唔清你嘅答覆。請喺終端機確認。",  // agentPermNoAnswer
    "Codex 做完喇。%@",  // codexDoneFmt
    "已經傳咗畀 Codex。",  // codexSent
    "未安裝 Codex。請先安裝 Codex CLI。",  // codexNotFound
    "Codex 嘅工作失敗咗。",  // codexFailed
    "要 Codex 做咩？",  // codexEmptyTask
    "等緊你用把聲回答",  // agentWaitingTooltip
    "代理",  // tabAgent
    "編程代理做完會話你知，仲可以用把聲回覆。",  // settingsDescAgent
    "代理遙控",  // agentEnable
    "讀出做完嘅工作",  // agentAnnounce
    "用把聲准許或者拒絕",  // agentVoicePermission
    "等答覆",  // agentPermTimeout
    "連接 Claude Code",  // agentConnectClaude
    "中斷連接",  // agentDisconnectClaude
    "已連接",  // agentStatusConnected
    "未連接",  // agentStatusNotConnected
    "更新唔到 Claude Code 設定：%@",  // agentConnectFailFmt
    "Hook 已經連接，但係搵唔到 claude 指令，所以語音工具 (MCP) 登記唔到。",  // agentMcpFailed
    "「Codex，…」語音指令",  // agentCodexEnable
    "Codex 資料夾",  // agentCodexFolder
    "揀…",  // agentChooseFolder
    "通知聲音",  // agentVoice
    "自動 (最好嘅聲音)",  // agentVoiceAuto
    "高級",  // agentVoicePremium
    "加強版",  // agentVoiceEnhanced
    "免費高質素聲音：系統設定 > 輔助使用 > 朗讀內容",  // agentVoiceGetHint
    "我會用呢把聲讀你嘅通知。",  // agentVoiceSample
    "完成提示語",  // agentDonePhrase
    "確認提示語",  // agentNeedsPhrase
    "預設",  // agentPhraseReset
    "{project} 項目名 · {result} 結果 · {request} 要求。留空即係預設。",  // agentPhraseHint
    "語音摘要",  // agentSumStyle
    "一句結論",  // agentSumOneLine
    "結論 + 我要做嘅嘢",  // agentSumActions
    "兩三句",  // agentSumBrief
    "自己寫",  // agentSumCustom
    "摘要指示",  // agentSumCustomRow
    "例如：先講測試過咗未，再講下一步",  // agentSumCustomPlaceholder
    "長度",  // agentSumLength
    "短",  // agentSumShort
    "中",  // agentSumNormal
    "長",  // agentSumLong
    "先講項目名",  // agentSumProjectFirst
    "畀會話嘅指示",  // agentSumPreview
    "喺呢部 Mac 搵到",  // ttsGroupFound
    "系統語音",  // ttsGroupSystem
    "可以下載嘅聲音",  // ttsGroupModels
    "女聲 %@",  // ttsFemaleFmt
    "男聲 %@",  // ttsMaleFmt
    "高質素",  // ttsHighQuality
    "下載緊 %@",  // ttsDownloadingFmt
    "錯誤",  // ttsFailed
    "即刻用得",  // ttsReadyHere
    "搵到伺服器：%@",  // ttsServerFoundFmt
    "呢種語言用系統聲音",  // ttsSystemOnlyLang
    "試聽",  // ttsPreview
    "下載 (%@)",  // ttsDownloadFmt
    "刪除 (%@)",  // ttsDeleteFmt
    "取消",  // ttsCancel
    "再搵過",  // ttsRescan
    "搵緊",  // ttsScanning
    "語音模型",  // ttsModelRow
    "要唔要下載 %@ 語音模型 (%@)？",  // ttsConfirmFmt
    "只會喺呢部 Mac 運行。準備好之前，通知會繼續用系統聲音讀。",  // ttsConfirmBody
    "回答卡片",  // agentAnswerCard
    "自動關閉",  // agentAutoClose
    "關閉",  // agentAutoCloseOff
    "%@ 分鐘",  // agentMinutesFmt
    "最近嘅回答",  // menuRecentAnswers
    "複製原文",  // cardCopy
    "收起",  // cardCollapse
    "展開",  // cardExpand
    "關閉",  // cardClose
    "關閉呢個資料夾嘅通知",  // cardMuteFolder
    "重新開啟呢個資料夾嘅通知",  // cardUnmuteFolder
    "搵唔到 Claude Code (claude 指令)。安裝咗之後再試一次。",  // agentClaudeNotFound
    "Velmora 入面嘅插件唔見咗。請重新安裝 Velmora。",  // agentPluginBundleMissing
    "請將 Velmora 搬去「應用程式」資料夾，再開過之後先連接。",  // agentMoveToApplications
    "講嘢就會傳送",  // cardReplySpeak
    "做緊嘢",  // cardReplyWorking
    "休息緊",  // cardReplyResting
    "撳一下再講嘢，就可以繼續呢個會話",  // cardReplyHint
    "喺卡片回覆",  // agentCardReply
    "等回覆",  // agentCardReplyWait
    "完成",  // cardStateDone
    "聽緊",  // cardStateListening
    "傳咗",  // cardStateSent
    "卡片文字",  // agentCardText
    "卡片主題",  // agentCardTheme
    "自動",  // cardThemeAuto
    "淺色",  // cardThemeLight
    "深色",  // cardThemeDark
    "終端綠",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "系統",  // cardFontSystem
    "等寬 (SF Mono)",  // cardFontMono
    "行距 %@",  // cardLineFmt
    "背景不透明度",  // cardOpacity
    "重置卡片位置",  // cardResetPlacement
    "懸停時聆聽",  // agentCardHoverListen
    "傳送緊",  // cardStateSending
    "追加",  // cardStateAppend
    "做緊嘢 — 下一步先傳送",  // cardAppendPending
    "送到咗",  // cardAppendDelivered
    "新訊息",  // cardNewMessages
    "唔知呢個會話嘅終端機：回覆只可以經 Stop 鈎返去，代理會當佢係鈎嘅回饋，唔係你嘅提示。",  // cardReplyHookOnly
    "休息緊，暫時收唔到你講嘅嘢",  // cardRestingTip
    "拖動嚟移動",  // cardGripTip
    "訊息",  // cardInputPlaceholder
    "休息緊，傳送唔到",  // cardRestingCantSend
    "摘錄",  // cardScraps
    "移除附件",  // cardAttachRemove
    "複製咗",  // cardCopied
    "「%@」太大，附加唔到（最多 512 MB）。",  // cardAttachTooLargeFmt
    "放入訊息欄",  // cardHighlightToInput
    "移除",  // cardHighlightRemove
    "最近嘅附件",  // cardRecentAttachments
    "仲未有摘錄 — 拖選文字就可以儲存",  // cardNoScraps
    "放手就會附加",  // cardDropToAttach
    "放手就會加入訊息",  // cardDropToInsert
    "記住摘錄",  // agentScrapRemember
    "全部清除",  // agentScrapClearAll
    "喺終端機輸入",  // cardSourceTerminal
    "用把聲輸入",  // cardSourceVoice
    "顯示唔到呢個答案。",  // cardPageLoadFailed
    "終端機輸入時顯示卡片",  // agentTerminalOpensCard
    "通知之後即刻回覆",  // agentQuickReply
    "Claude Code 做完會話你知，仲可以用把聲繼續。",  // agentConnectPromptBody
    "連接",  // agentConnectPromptConnect
    "遲啲先",  // agentConnectPromptLater
    "連接咗。由而家開始開嘅 Claude Code 會話都會生效。",  // agentConnectDone
    "插件 %@",  // agentPluginFmt
    "更新緊",  // agentStatusUpdating
    "要開新會話",  // agentStatusNewSession
    "開唔到設定",  // settingsLinkFailedTitle
    "呢個桌面冇咪高峰設定面板。請喺聲音設定(或者 pavucontrol)確認咪高峰已經接駁、已經開咗,而且冇靜音。",  // settingsLinkMicrophoneHelp
    "呢個桌面冇無障礙設定面板。請喺桌面設定開啟輔助技術,等 Velmora Qor 讀到而家嘅文字欄。",  // settingsLinkAccessibilityHelp
    "呢個桌面冇聲音設定面板。請喺桌面嘅聲音設定或者 pavucontrol 揀輸入裝置,再喺 Velmora Qor 選單揀返佢。",  // settingsLinkSoundInputHelp
    "已經係最新版本",  // updateUpToDate
    "Velmora Qor %@ 係而家最新嘅版本。",  // updateUpToDateBodyFmt
    "Velmora Qor %@ 已經推出",  // updateFoundFmt
    "而家嘅版本係 %@。請喺攞 Velmora Qor 嘅地方安裝新版本。",  // updateFoundBodyFmt
    "呢個版本冇設定更新來源",  // updateNoFeed
    "呢個版本唔會檢查更新。請喺安裝 Velmora Qor 嘅地方攞新版本。",  // updateNoFeedBody
    "檢查更新失敗",  // updateCheckFailed
    "跳過呢個版本",  // updateSkipVersion
    "遲啲提我",  // updateRemindLater
    "%@ 做唔到",  // cmdFailedFmt
    "呢個版本下載唔到語音模型。搜尋可以搵到呢部電腦已經有嘅模型。",  // ttsNoDownloadNote
    "呢個版本下載唔到 %@ 語音模型。",  // ttsNoDownloadFmt
    "引擎未準備好：%@",  // statusEngineNotReadyFmt
    "冇鎖匙圈服務喺度運行，所以 API 鎖匙只會喺今次運行期間留喺記憶體。重新啟動之後要再輸入。",  // keysMemoryOnly
    "API 鎖匙唔會儲存",  // keysMemoryOnlyTitle
    "載入咗 1 個模型",  // loadModelsDoneOne
    "按住講嘢鍵：%@",  // pttKeyLabelFmt
    "按住講嘢需要支援全域快捷鍵嘅桌面環境。",  // pttNeedsGlobalShortcuts
    "右%@",  // keyRightFmt
    "左%@",  // keyLeftFmt
    "呢個版本冇裝置上嘅語音辨識 (Whisper、Qwen3-ASR)。請揀雲端引擎。",  // engineNoOnDeviceRuntime
    "系統聲音嚟自 espeak-ng。呢個版本冇更高質素嘅聲音可以加。",  // agentVoiceGetHintLinux
    "喺呢部電腦搵到",  // ttsGroupFoundLinux
    "只會喺呢部電腦運行。準備好之前，通知會繼續用系統聲音讀。",  // ttsConfirmBodyLinux
    "開啟網頁瀏覽器",  // cmdOpenBrowserLinux
    "開啟文字編輯器",  // cmdOpenTextEditorLinux
    "你講嘢嗰陣咪高峰斷咗——請再講一次。",  // takeLostMicInterrupted
    "連唔到雲端伺服器 (%@)",  // errCloudUnreachableFmt
    "伺服器轉去 %@,呢個地址唔准用",  // errCloudRedirectRefusedFmt
    "聽寫冇咗:%@",  // statusTakeFailedFmt
    "有段聽寫轉唔到文字",  // takeFailedTitle
    "聽寫需要一個轉寫伺服器",  // firstStartCloudTitle
    "呢個版本冇本機識別器:要經兼容 OpenAI 嘅伺服器轉寫(本地伺服器都得)。請喺 設定 → 雲端 輸入伺服器地址同 API 金鑰。",  // firstStartCloudBody
    "打開雲端設定",  // btnOpenCloudSettings
    "遲啲先",  // btnNotNow
    "伺服器傳返嘅係網頁，唔係轉寫結果",  // errCloudWebPage
    "雲端伺服器冇回應就斷咗連線",  // errCloudConnectionClosed
    "⚠️ 桌面冇允許輸入 (再講一次或者撳呢度，桌面問嗰陣允許)",  // warnTypingConsent
    "下載緊 %@：%@ / %@",  // whisperDownloadingFmt
    "冇 Whisper 模型：連唔到模型中心，亦冇儲存咗嘅模型。請將 %@ 複製到 %@ 入面一個新資料夾，然後再揀 Whisper。",  // whisperNoModelFmt
    "呢部處理器冇本機識別需要嘅 AVX2。請揀雲端引擎。",  // whisperCpuUnsupported
    "Whisper 模型：%@",  // whisperDownloadFailedFmt
    "聽寫喺呢部電腦度運行",  // firstStartWhisperTitle
    "正由模型中心將 Whisper 模型 %@（%@）一次過下載到 %@。載入完成就可以開始聽寫，選單會顯示進度。想改用伺服器轉寫，請喺「引擎」揀「雲端」。",  // firstStartWhisperBodyFmt
    "認到嘅字多過講嘢時間講得到嘅",  // takeDroppedSpeechRate
});

}  // namespace qor

// Simplified Chinese interface texts ("zh"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_zh = uiTextsOfEveryKey({
    "引擎",  // menuEngine
    "语言",  // menuLanguage
    "麦克风",  // menuMicSelect
    "麦克风灵敏度",  // menuMicSensitivity
    "测试麦克风",  // menuMicTest
    "系统输出",  // menuSystemOutput
    "响应速度",  // menuResponseSpeed
    "自动回车",  // menuAutoEnter
    "输入方式",  // menuInputMode
    "输入触发",  // menuInputTrigger
    "唤醒词设置…",  // menuCallwordSettings
    "用户词典…",  // menuUserDictionary
    "词汇表…",  // menuVocab
    "登录时启动",  // menuLaunchAtLogin
    "最近的语句",  // menuRecentPhrases
    "检查更新…",  // menuCheckUpdates
    "退出",  // menuQuit
    "(无)",  // menuNone
    "实验室",  // menuLabs
    "实验性功能 — 可能随时变更，恕不另行通知",  // menuLabsNotice
    "实时速度",  // menuSpeedPreset
    "稳定 (默认)",  // rtSpeedStable
    "快速",  // rtSpeedFast
    "最快 (发热和耗电更多)",  // rtSpeedMax
    "⬆️ 新版本 %@ — 立即更新",  // updateAvailableFmt
    "按键说话键：%@…",  // menuButtonKeyFmt
    "命令词：%@",  // menuWakeWordFmt
    "一次性输入 (默认)",  // inputBatch
    "实时 (测试版)",  // inputRealtimeBeta
    "始终开启",  // triggerAlways
    "按键说话",  // triggerButton
    "唤醒词",  // triggerCallword
    "快 (1秒) — 反应灵敏",  // speedFast
    "中 (2秒)",  // speedMedium
    "慢 (3秒) — 适合从容说话",  // speedSlow
    "关闭",  // enterOff
    "立即",  // enterImmediate
    "%@ 秒",  // secondsFmt
    "在“%@”中自动回车",  // enterAppFmt
    "自定义…",  // enterCustom
    "自定义… (%@)",  // enterCustomFmt
    "自定义自动回车延迟",  // enterCustomTitle
    "请输入 0.0 到 10.0 秒之间的延迟 (可以是小数，例如 1.5)。",  // enterCustomBody
    "请输入 0.0 到 10.0 秒之间的数字。",  // errEnterRange
    "正在加载模型…",  // statusLoading
    "空闲",  // statusIdle
    "正在聆听…",  // statusListening
    "正在处理…",  // statusProcessing
    "⏳ 正在加载模型 %d%%…",  // statusLoadingPctFmt
    "输入会话进行中 (唤醒词)",  // statusSessionActive
    "🎧 正在切换麦克风…",  // statusDeviceSwitching
    "⏳ 正在追赶…",  // statusCatchingUp
    "⚠️ 需要麦克风权限",  // warnMicPermission
    "⚠️ 需要辅助功能权限 (点按以打开设置)",  // warnAccessibility
    "⚠️ 麦克风没有声音 — 请检查输入设备",  // warnSilence
    "⚠️ 麦克风连接失败",  // warnAudioFailure
    "⚠️ 固定的麦克风没有声音 → 正在使用 %@",  // warnPinnedFallbackFmt
    "我们来设置权限吧",  // permTitle
    "了解我们如何保护你的隐私",  // permPrivacyLink
    "麦克风",  // permMicTitle
    "用于听到你的声音并转成文字。",  // permMicDesc
    "辅助功能",  // permAxTitle
    "用于把转写的文字输入到任何应用。",  // permAxDesc
    "已允许",  // permAllowed
    "允许",  // permAllow
    "继续",  // permContinue
    "权限…",  // permMenuItem
    "这种语言使用 Whisper 引擎更准确",  // engineHintTitle
    "对于这种语言，Whisper 引擎通常比 Qwen3 识别得更准确。你可以随时切换回来。",  // engineHintBody
    "切换到 Whisper",  // engineHintSwitch
    "保留 Qwen3",  // engineHintKeep
    "自动",  // sensAuto
    "低 (1x) — 近距离",  // sensLow
    "中 (3x)",  // sensMedium
    "高 (5x)",  // sensHigh
    "很高 (10x) — 远距离",  // sensVeryHigh
    "好",  // btnOK
    "取消",  // btnCancel
    "保存",  // btnSave
    "应用",  // btnApply
    "使用",  // btnUse
    "关闭",  // btnClose
    "系统默认",  // micSystemDefault
    "🔄 刷新",  // micRefresh
    "麦克风测试结果",  // micTestResult
    "RMS 电平：%.6f\n推荐灵敏度：%@",  // micTestResultBodyFmt
    "麦克风测试失败",  // micTestFailed
    "请检查你的麦克风。",  // micTestFailedBody
    "命令词",  // wakeTitle
    "在语音命令前说出这个词，例如“电脑，调高音量”。",  // wakeBody
    "电脑",  // wakeDefaultPlaceholder
    "无法保存",  // wakeCantSave
    "命令词至少需要 1 个字符。",  // wakeCantSaveBody
    "用户词典",  // dictTitle
    "听写后应用的替换规则。每行一条：  错误 -> 正确",  // dictBody
    "拷贝",  // menuRecentCopy
    "创建替换规则…",  // menuRecentMakeRule
    "创建替换规则",  // dictRuleTitle
    "输入错误的写法和正确的写法。上面的栏里只保留写错的部分。",  // dictRuleBody
    "错误写法",  // dictRuleFromPlaceholder
    "正确写法",  // dictRuleToPlaceholder
    "过长的规则很少能匹配。只保留写错的部分。",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ 太短，未添加 (至少 2 个字符)",  // dictVoiceTooShort
    "⚠️ 太长，未添加",  // dictVoiceTooLong
    "⚠️ 没有替换文字，未添加",  // dictVoiceEmptyTo
    "词汇表",  // vocabTitle
    "词汇表 — 帮助识别的专有名词和术语。每行一个词或名字。",  // vocabHint
    "替换 — 修正错误的写法。每行一条：  错误 -> 正确",  // replHint
    "词汇太多反而可能降低准确率。建议保持在 30 个左右以内。",  // vocabTooMany
    "# 应用经常听错的词 — 每行一个。\n# 以 # 开头的行会被忽略。例如：\n# Velmora\n# Kubernetes\n# 阮医生",  // vocabExample
    "# 格式：  错误 -> 正确   (每行一条)\n# 听写后自动应用。例如：\n# 维尔 莫拉 -> Velmora\n# 丘文 -> Qwen",  // replExample
    "这个引擎不使用词汇提示来识别。替换规则仍然有效。",  // vocabHintUnsupported
    "按键说话键",  // pttTitle
    "按下你想用的键。可以单独按修饰键 (右⌘、右⌥、Fn…)，或修饰键+键 (例如 ⌥Space)。\n不接受单独的普通键 (会与打字冲突)。\n\n当前：%@",  // pttBodyFmt
    "⌨︎ 等待中… 请按一个键",  // pttWaiting
    "已选择：%@",  // pttSelectedFmt
    "不能单独使用普通键 — 请与修饰键一起按",  // pttPlainKeyBlocked
    "系统保留的组合键 — 请换一个键",  // pttReservedBlocked
    "默认 (右⌘)",  // pttDefaultRightCmd
    "唤醒词设置",  // callTitle
    "说出开始词就开始输入，说出结束词就结束。静音超过设定时间后也会结束。",  // callBody
    "开始唤醒词",  // callStartLabel
    "静音后结束 (秒)",  // callStopTimeoutLabel
    "云端 (我的 API 密钥)",  // cloudTitle
    "开启后，你的音频会发送到所选的服务商 (例如 OpenAI、Groq)。API 费用由你承担。\n\n你的 API 密钥只保存在这台 Mac 的钥匙串中，绝不会发送给 Velmora (我们没有服务器)。音频会直接发送给你选择的服务商。",  // cloudConsentBody
    "API 密钥",  // cloudKeyLabel
    "已保存的密钥会继续使用 — 输入新密钥即可替换 (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "服务器 URL (兼容 OpenAI — 需要 https，仅本地服务器可用 http)",  // cloudURLLabel
    "模型",  // cloudModelLabel
    "删除密钥 · 关闭",  // cloudDeleteDisable
    "请检查服务器 URL",  // cloudURLInvalidTitle
    "URL 无效。",  // cloudURLInvalidBody
    "密钥保存失败",  // cloudKeySaveFailTitle
    "无法保存到钥匙串。请重试。",  // cloudKeySaveFailBody
    "密钥包含控制字符(如换行符或制表符)。请只粘贴密钥本身。",  // cloudKeyControlCharsBody
    "请输入 API 密钥",  // cloudKeyNeededTitle
    "云端转写需要服务商的 API 密钥。",  // cloudKeyNeededBody
    "URL 格式无效",  // errURLMalformed
    "服务器 URL 中只填写地址。密钥请填在 API 密钥栏中。",  // errURLQueryUserinfo
    "为了安全，只允许 https (本地服务器除外)",  // errHTTPSOnly
    "未设置 API 密钥",  // errNoKey
    "服务器 URL 无效",  // errServerURLBad
    "密钥无效",  // errUnauthorized
    "云端转写失败 (HTTP %d)",  // errHTTPFmt
    "云端返回的内容为空",  // errEmptyResponse
    "调高音量",  // cmdVolUp
    "调低音量",  // cmdVolDown
    "静音",  // cmdMute
    "设置音量",  // cmdVolSet
    "音量 %@",  // cmdVolSetArgFmt
    "调高亮度",  // cmdBrightUp
    "调低亮度",  // cmdBrightDown
    "截屏",  // cmdScreenshot
    "区域截屏",  // cmdScreenshotRegion
    "打开访达",  // cmdFinderOpen
    "新建文件夹",  // cmdNewFolder
    "锁定屏幕",  // cmdLockScreen
    "切换深色模式",  // cmdDarkMode
    "打开 Siri",  // cmdSiri
    "运行快捷指令",  // cmdShortcutRun
    "快捷指令：%@",  // cmdShortcutRunArgFmt
    "已登记 %@",  // cmdNavRegisterArgFmt
    "前往 %@",  // cmdNavGotoArgFmt
    "打开应用",  // cmdAppLaunch
    "打开 %@",  // cmdAppLaunchArgFmt
    "退出应用",  // cmdAppQuit
    "退出 %@",  // cmdAppQuitArgFmt
    "切换应用",  // cmdAppSwitch
    "切换到 %@",  // cmdAppSwitchArgFmt
    "语音命令",  // notifCommandTitle
    "听写后您又输入了内容，因此未执行命令。听到的是：“%@”",  // commandNotRunFmt
    "设置…",  // settingsMenuItem
    "Velmora 设置",  // settingsTitle
    "通用",  // tabGeneral
    "输入",  // tabInput
    "词汇与替换",  // tabVocab
    "云端",  // tabCloud
    "AI 润色",  // tabPolish
    "权限",  // tabPermissions
    "排除的应用",  // tabExcluded
    "[实验室] %@",  // labsTabPrefixFmt
    "引擎、语言、启动和更新。",  // settingsDescGeneral
    "Velmora 如何聆听、输入以及使用你的麦克风。",  // settingsDescInput
    "教 Velmora 认识名字和术语，并修正常听错的词。",  // settingsDescVocab
    "Velmora 听你说话并替你输入所需的权限。",  // settingsDescPermissions
    "用你自己的 API 密钥在兼容 OpenAI 的服务器上转写。",  // settingsDescCloud
    "在输入之前让 AI 模型整理最终文字。",  // settingsDescPolish
    "永远不输入听写文字的应用。",  // settingsDescExcluded
    "用语音跳转到保存的窗口和标签页。",  // settingsDescNav
    "识别",  // settingsGroupRecognition
    "应用",  // settingsGroupApp
    "聆听",  // settingsGroupListening
    "输入",  // settingsGroupTyping
    "麦克风",  // settingsGroupMic
    "应用语言",  // settingsAppLanguage
    "跟随系统 (%@)",  // settingsFollowsSystemFmt
    "命令词",  // settingsWakeLabel
    "结束词",  // settingsStopWord
    "录制按键…",  // settingsRecordKey
    "关于",  // settingsGroupAbout
    "版本",  // settingsVersion
    "关于 Velmora…",  // settingsAboutButton
    "在本机保存语音数据",  // settingsVoiceArchive
    "静音超时 (秒)",  // settingsCallTimeout
    "实时预览",  // settingsLivePreview
    "位置",  // settingsPreviewPosition
    "文字大小",  // settingsPreviewFontSize
    "屏幕底部",  // previewPosScreenBottom
    "屏幕顶部",  // previewPosScreenTop
    "窗口底部",  // previewPosWindowBottom
    "光标下方",  // previewPosCaret
    "小",  // previewSizeSmall
    "中",  // previewSizeMedium
    "大",  // previewSizeLarge
    "特大",  // previewSizeXLarge
    "显示效果如下",  // previewSample
    "预览",  // settingsGroupPreview
    "文字对比度",  // settingsPreviewContrast
    "玻璃不透明度",  // settingsPreviewOpacity
    "描边",  // previewContrastOutline
    "色带",  // previewContrastBand
    "无",  // previewContrastPlain
    "透明",  // previewOpacityClear
    "浅",  // previewOpacityLight
    "中",  // previewOpacityMedium
    "深",  // previewOpacityStrong
    "显示器",  // settingsPreviewScreen
    "指针所在的屏幕",  // previewScreenAuto
    "主显示器",  // previewScreenPrimary
    "状态",  // settingsStatus
    "正在使用云端引擎",  // settingsCloudActive
    "未使用",  // settingsCloudInactive
    "音频设备",  // settingsAudioAdvanced
    "输入设备",  // settingsInputDevice
    "备用输入 (首选设备无声时)",  // settingsInputFallback
    "首选",  // micPrimary
    "备选 (首选失败时)",  // micBackup
    "无 (系统默认)",  // micBackupNone
    "交换首选 ↔ 备选",  // micSwap
    "正在使用：%@",  // micInUseFmt
    "输出设备",  // settingsOutputDevice
    "只影响 Velmora 的音效，不影响系统输出。",  // settingsOutputDeviceHint
    "排除的应用",  // excludedTitle
    "当这些应用位于最前面时，不会输入听写文字 — 防止你说的话进入错误的窗口。语音命令仍然可用。",  // excludedHint
    "添加应用…",  // excludedAdd
    "移除",  // excludedRemove
    "尚未添加应用",  // excludedEmpty
    "听写已暂停 (排除的应用)",  // excludedPaused
    "导航",  // tabNav
    "说“把这个窗口登记为<名字>”即可保存当前窗口，之后说“前往<名字>”就能用语音切换回来。适用于应用窗口。",  // navHint
    "还没有登记任何目标",  // navEmpty
    "移除",  // navRemove
    "应用",  // navKindApp
    "窗口",  // navKindWindow
    "终端标签页",  // navKindTab
    "tmux 窗口 (可选)",  // navTmuxPlaceholder
    "KakaoTalk 聊天导航 (实验性)",  // navKakaoToggle
    "实验性：KakaoTalk 更新后行为可能改变。",  // navKakaoInfo
    "%@ — 继续说话即可输入",  // cmdKakaoOpenArgFmt
    "编辑…",  // navEditRow
    "添加",  // navAddButton
    "编辑目标",  // navEditTitle
    "添加目标",  // navAddTitle
    "名称",  // navFieldName
    "类型",  // navFieldKind
    "应用",  // navFieldApp
    "窗口标题",  // navFieldParamWindow
    "标签页标题",  // navFieldParamTab
    "tmux 窗口",  // navFieldTmux
    "手动输入…",  // navManualBundle
    "Bundle ID",  // navManualBundlePlaceholder
    "从当前窗口重新获取",  // navCapture
    "请点按要前往的窗口… %d",  // navCaptureCountdownFmt
    "获取完成",  // navCaptureDone
    "获取失败",  // navCaptureFail
    "“%@”这个名称已被另一个目标使用。",  // navNameTakenFmt
    "使用 AI 润色",  // polishEnable
    "最终转写会用你自己的 API 密钥直接发送给服务商 (不经过我们)，并在输入前润色。失败时会原样输入原文。密钥只保存在钥匙串中。",  // polishConsentBody
    "实时输入时关闭 (已经实时输入)",  // polishRealtimeNotice
    "语法",  // polishPresetGrammar
    "格式",  // polishPresetFormat
    "翻译成英语",  // polishPresetTranslate
    "自定义",  // polishPresetCustom
    "自定义提示词",  // polishCustomLabel
    "例如：改写成礼貌的商务邮件",  // polishCustomPlaceholder
    "正在使用转写用的云端密钥",  // polishKeyFallback
    "加载模型",  // loadModels
    "正在加载…",  // loadModelsLoading
    "加载模型失败：%@",  // loadModelsFailFmt
    "未找到模型",  // loadModelsEmpty
    "已加载 %d 个模型",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "网络错误",  // loadModelsNetwork
    "听写时另一个应用切换到了前台，剩余内容已复制到剪贴板。",  // typingTargetChanged
    "开启后，你的音频会发送到所选的服务商 (例如 OpenAI、Groq)。API 费用由你承担。\n\n你的 API 密钥只保存在这台电脑的密钥环 (Secret Service) 中，绝不会发送给 Velmora (我们没有服务器)。音频会直接发送给你选择的服务商。",  // cloudConsentBodyLinux
    "最终转写会用你自己的 API 密钥直接发送给服务商 (不经过我们)，并在输入前润色。失败时会原样输入原文。密钥只保存在密钥环 (Secret Service) 中。",  // polishConsentBodyLinux
    "无法保存到密钥环。请重试。",  // cloudKeySaveFailBodyLinux
    "按下你想用的键。可以单独按修饰键 (右Super、右Alt、右Ctrl…)，或修饰键+键 (例如 Alt+Space)。\n不接受单独的普通键 (会与打字冲突)。\n\n当前：%@",  // pttBodyLinuxFmt
    "默认 (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ 完成了。%@",  // agentDoneFmt
    "%@ 需要你确认。",  // agentNeedsInputFmt
    "%@ 请求权限：%@。允许吗？",  // agentPermAskFmt
    "已允许。",  // agentPermAllowed
    "已拒绝。",  // agentPermDenied
    "没听清你的回答。请在终端里确认。",  // agentPermNoAnswer
    "Codex 完成了。%@",  // codexDoneFmt
    "已发送给 Codex。",  // codexSent
    "没有安装 Codex。请先安装 Codex CLI。",  // codexNotFound
    "Codex 任务失败了。",  // codexFailed
    "要让 Codex 做什么？",  // codexEmptyTask
    "正在等待你的语音回答",  // agentWaitingTooltip
    "智能体",  // tabAgent
    "编程智能体完成时通知你，并可用语音回复。",  // settingsDescAgent
    "智能体远程",  // agentEnable
    "朗读已完成的任务",  // agentAnnounce
    "用语音允许或拒绝",  // agentVoicePermission
    "等待回答",  // agentPermTimeout
    "连接 Claude Code",  // agentConnectClaude
    "断开连接",  // agentDisconnectClaude
    "已连接",  // agentStatusConnected
    "未连接",  // agentStatusNotConnected
    "无法更新 Claude Code 设置：%@",  // agentConnectFailFmt
    "钩子已连接，但找不到 claude 命令，所以语音工具 (MCP) 未能注册。",  // agentMcpFailed
    "“Codex，…”语音命令",  // agentCodexEnable
    "Codex 文件夹",  // agentCodexFolder
    "选择…",  // agentChooseFolder
    "通知语音",  // agentVoice
    "自动 (最佳语音)",  // agentVoiceAuto
    "高级",  // agentVoicePremium
    "增强",  // agentVoiceEnhanced
    "免费高品质语音：系统设置 > 辅助功能 > 朗读内容",  // agentVoiceGetHint
    "我会用这个声音朗读你的通知。",  // agentVoiceSample
    "完成提示语",  // agentDonePhrase
    "确认提示语",  // agentNeedsPhrase
    "默认",  // agentPhraseReset
    "{project} 项目名称 · {result} 结果 · {request} 请求。留空为默认。",  // agentPhraseHint
    "语音摘要",  // agentSumStyle
    "一句话结论",  // agentSumOneLine
    "结论 + 我的待办",  // agentSumActions
    "两三句话",  // agentSumBrief
    "自己写",  // agentSumCustom
    "摘要指示",  // agentSumCustomRow
    "例如：先说测试是否通过，再说下一步",  // agentSumCustomPlaceholder
    "长度",  // agentSumLength
    "短",  // agentSumShort
    "中",  // agentSumNormal
    "长",  // agentSumLong
    "先说项目名称",  // agentSumProjectFirst
    "发给会话的指示",  // agentSumPreview
    "在这台 Mac 上找到",  // ttsGroupFound
    "系统语音",  // ttsGroupSystem
    "可下载的语音",  // ttsGroupModels
    "女声 %@",  // ttsFemaleFmt
    "男声 %@",  // ttsMaleFmt
    "高品质",  // ttsHighQuality
    "正在下载 %@",  // ttsDownloadingFmt
    "错误",  // ttsFailed
    "可以使用",  // ttsReadyHere
    "找到服务器：%@",  // ttsServerFoundFmt
    "此语言使用系统语音",  // ttsSystemOnlyLang
    "试听",  // ttsPreview
    "下载 (%@)",  // ttsDownloadFmt
    "删除 (%@)",  // ttsDeleteFmt
    "取消",  // ttsCancel
    "重新查找",  // ttsRescan
    "正在查找",  // ttsScanning
    "语音模型",  // ttsModelRow
    "要下载 %@ 语音模型 (%@) 吗？",  // ttsConfirmFmt
    "它只在这台 Mac 上运行。准备好之前，通知会继续使用系统语音。",  // ttsConfirmBody
    "回答卡片",  // agentAnswerCard
    "自动关闭",  // agentAutoClose
    "关闭",  // agentAutoCloseOff
    "%@ 分钟",  // agentMinutesFmt
    "最近的回答",  // menuRecentAnswers
    "拷贝原文",  // cardCopy
    "收起",  // cardCollapse
    "展开",  // cardExpand
    "关闭",  // cardClose
    "关闭此文件夹的提醒",  // cardMuteFolder
    "重新打开此文件夹的提醒",  // cardUnmuteFolder
    "找不到 Claude Code (claude 命令)。请安装后重试。",  // agentClaudeNotFound
    "Velmora 内的插件丢失了。请重新安装 Velmora。",  // agentPluginBundleMissing
    "请把 Velmora 移到“应用程序”文件夹，重新打开后再连接。",  // agentMoveToApplications
    "说话即可发送",  // cardReplySpeak
    "工作中",  // cardReplyWorking
    "休息中",  // cardReplyResting
    "点按后说话，即可继续这个会话",  // cardReplyHint
    "从卡片回复",  // agentCardReply
    "等待回复",  // agentCardReplyWait
    "完成",  // cardStateDone
    "聆听中",  // cardStateListening
    "已发送",  // cardStateSent
    "卡片文字",  // agentCardText
    "卡片主题",  // agentCardTheme
    "自动",  // cardThemeAuto
    "浅色",  // cardThemeLight
    "深色",  // cardThemeDark
    "终端绿",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "系统",  // cardFontSystem
    "等宽 (SF Mono)",  // cardFontMono
    "行距 %@",  // cardLineFmt
    "背景不透明度",  // cardOpacity
    "重置卡片位置",  // cardResetPlacement
    "悬停时聆听",  // agentCardHoverListen
    "正在发送",  // cardStateSending
    "追加",  // cardStateAppend
    "工作中 — 下一步时发送",  // cardAppendPending
    "已送达",  // cardAppendDelivered
    "新消息",  // cardNewMessages
    "不知道此会话的终端：回复只能通过 Stop 钩子返回，代理会把它当作钩子反馈，而不是你的提示。",  // cardReplyHookOnly
    "正在休息，暂时无法接收你的话",  // cardRestingTip
    "拖动以移动",  // cardGripTip
    "消息",  // cardInputPlaceholder
    "正在休息，无法发送",  // cardRestingCantSend
    "摘录",  // cardScraps
    "移除附件",  // cardAttachRemove
    "已拷贝",  // cardCopied
    "“%@”太大，无法附加（最多 512 MB）。",  // cardAttachTooLargeFmt
    "放入消息框",  // cardHighlightToInput
    "移除",  // cardHighlightRemove
    "最近的附件",  // cardRecentAttachments
    "还没有摘录 — 拖选文字即可保存",  // cardNoScraps
    "松开以添加附件",  // cardDropToAttach
    "松开以加入消息",  // cardDropToInsert
    "记住摘录",  // agentScrapRemember
    "全部清除",  // agentScrapClearAll
    "在终端中输入",  // cardSourceTerminal
    "语音输入",  // cardSourceVoice
    "无法显示此回答。",  // cardPageLoadFailed
    "终端输入时显示卡片",  // agentTerminalOpensCard
    "提醒后立即回复",  // agentQuickReply
    "Claude Code 完成时通知你，并可用语音继续。",  // agentConnectPromptBody
    "连接",  // agentConnectPromptConnect
    "以后",  // agentConnectPromptLater
    "已连接。从现在起打开的 Claude Code 会话都会生效。",  // agentConnectDone
    "插件 %@",  // agentPluginFmt
    "正在更新",  // agentStatusUpdating
    "需要新会话",  // agentStatusNewSession
    "无法打开设置",  // settingsLinkFailedTitle
    "此桌面没有麦克风设置面板。请在声音设置(或 pavucontrol)中确认麦克风已连接、已启用且未静音。",  // settingsLinkMicrophoneHelp
    "此桌面没有辅助功能设置面板。请在桌面设置中开启辅助技术,以便 Velmora Qor 读取当前的文本框。",  // settingsLinkAccessibilityHelp
    "此桌面没有声音设置面板。请在桌面的声音设置或 pavucontrol 中选择输入设备,然后在 Velmora Qor 菜单中选中它。",  // settingsLinkSoundInputHelp
    "已是最新版本",  // updateUpToDate
    "Velmora Qor %@ 是目前最新的版本。",  // updateUpToDateBodyFmt
    "Velmora Qor %@ 现已推出",  // updateFoundFmt
    "当前版本为 %@。请从获取 Velmora Qor 的地方安装新版本。",  // updateFoundBodyFmt
    "此版本未设置更新源",  // updateNoFeed
    "此版本不检查更新。请从安装 Velmora Qor 的地方获取新版本。",  // updateNoFeedBody
    "检查更新失败",  // updateCheckFailed
    "跳过此版本",  // updateSkipVersion
    "稍后提醒",  // updateRemindLater
    "%@ 未能执行",  // cmdFailedFmt
    "此版本无法下载语音模型。搜索可找到这台电脑上已有的模型。",  // ttsNoDownloadNote
    "此版本无法下载 %@ 语音模型。",  // ttsNoDownloadFmt
    "引擎未就绪：%@",  // statusEngineNotReadyFmt
    "没有运行中的密钥环服务，API 密钥仅在本次运行期间保存在内存中。重新启动后请再次输入。",  // keysMemoryOnly
    "API 密钥不会被保存",  // keysMemoryOnlyTitle
    "已加载 1 个模型",  // loadModelsDoneOne
    "按键说话键：%@",  // pttKeyLabelFmt
    "按键说话需要支持全局快捷键的桌面环境。",  // pttNeedsGlobalShortcuts
    "右%@",  // keyRightFmt
    "左%@",  // keyLeftFmt
    "此版本没有设备端语音识别 (Whisper、Qwen3-ASR)。请选择云端引擎。",  // engineNoOnDeviceRuntime
    "系统语音来自 espeak-ng。此版本没有可添加的更高品质语音。",  // agentVoiceGetHintLinux
    "在这台电脑上找到",  // ttsGroupFoundLinux
    "它只在这台电脑上运行。准备好之前，通知会继续使用系统语音。",  // ttsConfirmBodyLinux
    "打开网页浏览器",  // cmdOpenBrowserLinux
    "打开文本编辑器",  // cmdOpenTextEditorLinux
    "说话时麦克风中断了——请再说一遍。",  // takeLostMicInterrupted
    "无法连接云端服务器 (%@)",  // errCloudUnreachableFmt
    "服务器重定向到 %@,该地址不被允许",  // errCloudRedirectRefusedFmt
    "听写已丢失:%@",  // statusTakeFailedFmt
    "一段听写未能转写",  // takeFailedTitle
    "听写需要一个转写服务器",  // firstStartCloudTitle
    "此版本没有本机识别器:它通过兼容 OpenAI 的服务器转写(本地服务器也可以)。请在 设置 → 云端 中输入服务器地址和 API 密钥。",  // firstStartCloudBody
    "打开云端设置",  // btnOpenCloudSettings
    "以后再说",  // btnNotNow
    "服务器返回的是网页，而不是转写结果",  // errCloudWebPage
    "云端服务器未作应答就关闭了连接",  // errCloudConnectionClosed
    "⚠️ 桌面未允许输入 (再听写一次或点按此处，并在桌面询问时允许)",  // warnTypingConsent
    "正在下载 %@：%@ / %@",  // whisperDownloadingFmt
    "没有 Whisper 模型：无法连接模型中心，也没有已保存的模型。请将 %@ 复制到 %@ 中的一个新文件夹，然后重新选择 Whisper。",  // whisperNoModelFmt
    "此处理器缺少本机识别所需的 AVX2。请选择云端引擎。",  // whisperCpuUnsupported
    "Whisper 模型：%@",  // whisperDownloadFailedFmt
    "听写在这台电脑上运行",  // firstStartWhisperTitle
    "正在从模型中心将 Whisper 模型 %@（%@）一次性下载到 %@。加载完成后即可开始听写，菜单会显示进度。如需改在服务器上转写，请在“引擎”中选择“云端”。",  // firstStartWhisperBodyFmt
    "识别的字词多于说话时间所能容纳的",  // takeDroppedSpeechRate
});

}  // namespace qor

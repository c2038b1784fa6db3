// Japanese interface texts ("ja"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_ja = uiTextsOfEveryKey({
    "エンジン",  // menuEngine
    "言語",  // menuLanguage
    "マイク",  // menuMicSelect
    "マイク感度",  // menuMicSensitivity
    "マイクをテスト",  // menuMicTest
    "システム出力",  // menuSystemOutput
    "応答速度",  // menuResponseSpeed
    "自動リターン",  // menuAutoEnter
    "入力方式",  // menuInputMode
    "入力トリガー",  // menuInputTrigger
    "呼び出し語の設定…",  // menuCallwordSettings
    "ユーザー辞書…",  // menuUserDictionary
    "単語帳…",  // menuVocab
    "ログイン時に起動",  // menuLaunchAtLogin
    "最近のフレーズ",  // menuRecentPhrases
    "アップデートを確認…",  // menuCheckUpdates
    "終了",  // menuQuit
    "(なし)",  // menuNone
    "ラボ",  // menuLabs
    "実験的な機能 — 予告なく変更されることがあります",  // menuLabsNotice
    "リアルタイム速度",  // menuSpeedPreset
    "安定 (デフォルト)",  // rtSpeedStable
    "高速",  // rtSpeedFast
    "最速 (発熱・電池消費が増えます)",  // rtSpeedMax
    "⬆️ 新しいバージョン %@ — 今すぐアップデート",  // updateAvailableFmt
    "プッシュトゥトークキー: %@…",  // menuButtonKeyFmt
    "コマンドワード: %@",  // menuWakeWordFmt
    "まとめて入力 (デフォルト)",  // inputBatch
    "リアルタイム (ベータ)",  // inputRealtimeBeta
    "常にオン",  // triggerAlways
    "プッシュトゥトーク",  // triggerButton
    "呼び出し語",  // triggerCallword
    "速い (1秒) — きびきび",  // speedFast
    "普通 (2秒)",  // speedMedium
    "遅い (3秒) — ゆっくり話す方に",  // speedSlow
    "オフ",  // enterOff
    "すぐに",  // enterImmediate
    "%@ 秒",  // secondsFmt
    "「%@」で自動リターン",  // enterAppFmt
    "カスタム…",  // enterCustom
    "カスタム… (%@)",  // enterCustomFmt
    "自動リターンの遅延をカスタム設定",  // enterCustomTitle
    "0.0〜10.0 秒の遅延を入力してください (小数可、例: 1.5)。",  // enterCustomBody
    "0.0〜10.0 秒の数値を入力してください。",  // errEnterRange
    "モデルを読み込み中…",  // statusLoading
    "待機中",  // statusIdle
    "聞き取り中…",  // statusListening
    "処理中…",  // statusProcessing
    "⏳ モデルを読み込み中 %d%%…",  // statusLoadingPctFmt
    "入力セッション中 (呼び出し語)",  // statusSessionActive
    "🎧 マイクを切り替え中…",  // statusDeviceSwitching
    "⏳ 追いついています…",  // statusCatchingUp
    "⚠️ マイクの許可が必要です",  // warnMicPermission
    "⚠️ アクセシビリティの許可が必要です (クリックして設定を開く)",  // warnAccessibility
    "⚠️ マイクが無音です — 入力装置を確認してください",  // warnSilence
    "⚠️ マイクに接続できません",  // warnAudioFailure
    "⚠️ 固定したマイクが無音 → %@ を使用中",  // warnPinnedFallbackFmt
    "アクセス許可を設定しましょう",  // permTitle
    "プライバシーの守り方を見る",  // permPrivacyLink
    "マイク",  // permMicTitle
    "声を聞き取って文字にするために必要です。",  // permMicDesc
    "アクセシビリティ",  // permAxTitle
    "書き起こした文字をどのアプリにも入力するために必要です。",  // permAxDesc
    "許可済み",  // permAllowed
    "許可",  // permAllow
    "続ける",  // permContinue
    "アクセス許可…",  // permMenuItem
    "この言語は Whisper エンジンの方が正確です",  // engineHintTitle
    "この言語では、Whisper エンジンの方が Qwen3 より正確に聞き取れることが多いです。いつでも元に戻せます。",  // engineHintBody
    "Whisper に切り替える",  // engineHintSwitch
    "Qwen3 のままにする",  // engineHintKeep
    "自動",  // sensAuto
    "低 (1x) — 近くで",  // sensLow
    "中 (3x)",  // sensMedium
    "高 (5x)",  // sensHigh
    "最高 (10x) — 離れて",  // sensVeryHigh
    "OK",  // btnOK
    "キャンセル",  // btnCancel
    "保存",  // btnSave
    "適用",  // btnApply
    "使用",  // btnUse
    "閉じる",  // btnClose
    "システムのデフォルト",  // micSystemDefault
    "🔄 再読み込み",  // micRefresh
    "マイクテストの結果",  // micTestResult
    "RMS レベル: %.6f\n推奨感度: %@",  // micTestResultBodyFmt
    "マイクテストに失敗しました",  // micTestFailed
    "マイクを確認してください。",  // micTestFailedBody
    "コマンドワード",  // wakeTitle
    "音声コマンドの前にこの言葉を言ってください。例:「コンピューター、音量を上げて」。",  // wakeBody
    "コンピューター",  // wakeDefaultPlaceholder
    "保存できません",  // wakeCantSave
    "コマンドワードは 1 文字以上にしてください。",  // wakeCantSaveBody
    "ユーザー辞書",  // dictTitle
    "書き起こしの後に適用される置き換えです。1 行に 1 つ:  誤 -> 正",  // dictBody
    "コピー",  // menuRecentCopy
    "置き換えルールを作成…",  // menuRecentMakeRule
    "置き換えルールを作成",  // dictRuleTitle
    "誤った表記と正しい表記を入力してください。上の欄には間違えた部分だけを残してください。",  // dictRuleBody
    "誤った表記",  // dictRuleFromPlaceholder
    "正しい表記",  // dictRuleToPlaceholder
    "長すぎるルールはほとんど一致しません。間違えた部分だけを残してください。",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ 短すぎるため登録しませんでした (2 文字以上)",  // dictVoiceTooShort
    "⚠️ 長すぎるため登録しませんでした",  // dictVoiceTooLong
    "⚠️ 置き換える言葉がないため登録しませんでした",  // dictVoiceEmptyTo
    "単語帳",  // vocabTitle
    "単語帳 — 認識を助ける固有名詞や用語。1 行に 1 語または 1 つの名前。",  // vocabHint
    "置き換え — 誤った表記を直します。1 行に 1 つ:  誤 -> 正",  // replHint
    "単語が多すぎると精度が下がることがあります。30 語程度までにしてください。",  // vocabTooMany
    "# よく聞き間違える言葉 — 1 行に 1 つ。\n# # で始まる行は無視されます。例:\n# Velmora\n# Kubernetes\n# グエン博士",  // vocabExample
    "# 形式:  誤 -> 正   (1 行に 1 つ)\n# 書き起こしの後に自動で適用されます。例:\n# べる もら -> Velmora\n# キューワン -> Qwen",  // replExample
    "このエンジンは単語帳を認識に使いません。置き換えは引き続き適用されます。",  // vocabHintUnsupported
    "プッシュトゥトークキー",  // pttTitle
    "使いたいキーを押してください。修飾キー単独 (右⌘、右⌥、Fn など) または修飾キー+キー (例: ⌥Space)。\n普通のキー単独は入力と衝突するため使えません。\n\n現在: %@",  // pttBodyFmt
    "⌨︎ 待機中… キーを押してください",  // pttWaiting
    "選択中: %@",  // pttSelectedFmt
    "普通のキー単独は使えません — 修飾キーと一緒に押してください",  // pttPlainKeyBlocked
    "システム予約の組み合わせです — 別のキーを押してください",  // pttReservedBlocked
    "デフォルト (右⌘)",  // pttDefaultRightCmd
    "呼び出し語の設定",  // callTitle
    "開始の呼び出し語を言うと入力が始まり、終了の言葉で終わります。無音のまま時間が過ぎても終わります。",  // callBody
    "開始の呼び出し語",  // callStartLabel
    "無音で終了 (秒)",  // callStopTimeoutLabel
    "クラウド (自分の API キー)",  // cloudTitle
    "オンにすると、音声が選んだプロバイダ (例: OpenAI、Groq) に送信されます。API の料金はご自身の負担です。\n\nAPI キーはこの Mac のキーチェーンにだけ保存され、Velmora に送られることはありません (サーバーはありません)。音声は選んだプロバイダに直接送られます。",  // cloudConsentBody
    "API キー",  // cloudKeyLabel
    "保存済みのキーを使い続けます — 新しいキーを入力すると置き換わります (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "サーバー URL (OpenAI 互換 — https 必須、http はローカルサーバーのみ)",  // cloudURLLabel
    "モデル",  // cloudModelLabel
    "キーを削除 · オフにする",  // cloudDeleteDisable
    "サーバー URL を確認してください",  // cloudURLInvalidTitle
    "URL が正しくありません。",  // cloudURLInvalidBody
    "キーを保存できませんでした",  // cloudKeySaveFailTitle
    "キーチェーンに保存できませんでした。もう一度お試しください。",  // cloudKeySaveFailBody
    "キーに制御文字(改行やタブなど)が含まれています。キーだけを貼り付けてください。",  // cloudKeyControlCharsBody
    "API キーを入力してください",  // cloudKeyNeededTitle
    "クラウドでの書き起こしにはプロバイダの API キーが必要です。",  // cloudKeyNeededBody
    "URL の形式が正しくありません",  // errURLMalformed
    "サーバー URL にはアドレスだけを入力してください。キーは API キー欄に入力してください。",  // errURLQueryUserinfo
    "安全のため https のみ使えます (ローカルサーバーを除く)",  // errHTTPSOnly
    "API キーが設定されていません",  // errNoKey
    "サーバー URL が正しくありません",  // errServerURLBad
    "キーが無効です",  // errUnauthorized
    "クラウドでの書き起こしに失敗しました (HTTP %d)",  // errHTTPFmt
    "クラウドからの応答が空でした",  // errEmptyResponse
    "音量を上げる",  // cmdVolUp
    "音量を下げる",  // cmdVolDown
    "消音",  // cmdMute
    "音量を設定",  // cmdVolSet
    "音量 %@",  // cmdVolSetArgFmt
    "明るさを上げる",  // cmdBrightUp
    "明るさを下げる",  // cmdBrightDown
    "スクリーンショット",  // cmdScreenshot
    "範囲のスクリーンショット",  // cmdScreenshotRegion
    "Finder を開く",  // cmdFinderOpen
    "新規フォルダ",  // cmdNewFolder
    "画面をロック",  // cmdLockScreen
    "ダークモードを切り替え",  // cmdDarkMode
    "Siri を開く",  // cmdSiri
    "ショートカットを実行",  // cmdShortcutRun
    "ショートカット: %@",  // cmdShortcutRunArgFmt
    "%@ を登録しました",  // cmdNavRegisterArgFmt
    "%@ へ移動",  // cmdNavGotoArgFmt
    "アプリを開く",  // cmdAppLaunch
    "%@ を開く",  // cmdAppLaunchArgFmt
    "アプリを終了",  // cmdAppQuit
    "%@ を終了",  // cmdAppQuitArgFmt
    "アプリを切り替え",  // cmdAppSwitch
    "%@ に切り替え",  // cmdAppSwitchArgFmt
    "音声コマンド",  // notifCommandTitle
    "音声入力のあとに入力があったため、コマンドは実行しませんでした。聞き取った内容：「%@」",  // commandNotRunFmt
    "設定…",  // settingsMenuItem
    "Velmora の設定",  // settingsTitle
    "一般",  // tabGeneral
    "入力",  // tabInput
    "単語帳と置き換え",  // tabVocab
    "クラウド",  // tabCloud
    "AI 仕上げ",  // tabPolish
    "アクセス許可",  // tabPermissions
    "除外するアプリ",  // tabExcluded
    "[ラボ] %@",  // labsTabPrefixFmt
    "エンジン、言語、起動とアップデート。",  // settingsDescGeneral
    "Velmora の聞き取り方、入力のしかた、マイクの設定。",  // settingsDescInput
    "Velmora に名前や用語を覚えさせ、よく間違える言葉を直します。",  // settingsDescVocab
    "Velmora が声を聞き、代わりに入力するために必要なアクセス。",  // settingsDescPermissions
    "自分の API キーで OpenAI 互換サーバーを使って書き起こします。",  // settingsDescCloud
    "入力する前に AI モデルが最終的な文章を整えます。",  // settingsDescPolish
    "書き起こした文字を入力しないアプリ。",  // settingsDescExcluded
    "保存したウインドウやタブへ声で移動します。",  // settingsDescNav
    "認識",  // settingsGroupRecognition
    "アプリ",  // settingsGroupApp
    "聞き取り",  // settingsGroupListening
    "入力",  // settingsGroupTyping
    "マイク",  // settingsGroupMic
    "アプリの言語",  // settingsAppLanguage
    "システムに従う (%@)",  // settingsFollowsSystemFmt
    "コマンドワード",  // settingsWakeLabel
    "終了の言葉",  // settingsStopWord
    "キーを記録…",  // settingsRecordKey
    "情報",  // settingsGroupAbout
    "バージョン",  // settingsVersion
    "Velmora について…",  // settingsAboutButton
    "音声データをこのコンピュータに保存",  // settingsVoiceArchive
    "無音タイムアウト (秒)",  // settingsCallTimeout
    "ライブプレビュー",  // settingsLivePreview
    "位置",  // settingsPreviewPosition
    "文字サイズ",  // settingsPreviewFontSize
    "画面の下",  // previewPosScreenBottom
    "画面の上",  // previewPosScreenTop
    "ウインドウの下",  // previewPosWindowBottom
    "カーソルの下",  // previewPosCaret
    "小",  // previewSizeSmall
    "中",  // previewSizeMedium
    "大",  // previewSizeLarge
    "特大",  // previewSizeXLarge
    "このように表示されます",  // previewSample
    "プレビュー",  // settingsGroupPreview
    "文字のコントラスト",  // settingsPreviewContrast
    "ガラスの不透明度",  // settingsPreviewOpacity
    "縁取り",  // previewContrastOutline
    "帯",  // previewContrastBand
    "なし",  // previewContrastPlain
    "透明",  // previewOpacityClear
    "薄め",  // previewOpacityLight
    "普通",  // previewOpacityMedium
    "濃いめ",  // previewOpacityStrong
    "ディスプレイ",  // settingsPreviewScreen
    "ポインタのある画面",  // previewScreenAuto
    "メインディスプレイ",  // previewScreenPrimary
    "状態",  // settingsStatus
    "クラウドエンジンを使用中",  // settingsCloudActive
    "使用していません",  // settingsCloudInactive
    "オーディオ装置",  // settingsAudioAdvanced
    "入力装置",  // settingsInputDevice
    "予備の入力 (最初のものが無音のとき)",  // settingsInputFallback
    "第 1 候補",  // micPrimary
    "第 2 候補 (第 1 候補が使えないとき)",  // micBackup
    "なし (システムのデフォルト)",  // micBackupNone
    "第 1 ↔ 第 2 を入れ替え",  // micSwap
    "現在使用中: %@",  // micInUseFmt
    "出力装置",  // settingsOutputDevice
    "Velmora の効果音にだけ適用され、システムの出力は変わりません。",  // settingsOutputDeviceHint
    "除外するアプリ",  // excludedTitle
    "これらのアプリが最前面にあるときは、書き起こした文字を入力しません — 声が違うウインドウに入るのを防ぎます。音声コマンドはそのまま使えます。",  // excludedHint
    "アプリを追加…",  // excludedAdd
    "削除",  // excludedRemove
    "追加したアプリはありません",  // excludedEmpty
    "書き起こしを一時停止中 (除外アプリ)",  // excludedPaused
    "ナビゲーション",  // tabNav
    "「このウインドウを <名前> として登録」と言うと今のウインドウを保存し、「<名前> へ移動」と言うと声でそこへ戻れます。アプリのウインドウで使えます。",  // navHint
    "まだ登録された移動先はありません",  // navEmpty
    "削除",  // navRemove
    "アプリ",  // navKindApp
    "ウインドウ",  // navKindWindow
    "ターミナルのタブ",  // navKindTab
    "tmux ウインドウ (任意)",  // navTmuxPlaceholder
    "KakaoTalk のチャット移動 (実験的)",  // navKakaoToggle
    "実験的: KakaoTalk のアップデートで動作が変わることがあります。",  // navKakaoInfo
    "%@ — 続けて話すと入力されます",  // cmdKakaoOpenArgFmt
    "編集…",  // navEditRow
    "追加",  // navAddButton
    "移動先を編集",  // navEditTitle
    "移動先を追加",  // navAddTitle
    "名前",  // navFieldName
    "種類",  // navFieldKind
    "アプリ",  // navFieldApp
    "ウインドウのタイトル",  // navFieldParamWindow
    "タブのタイトル",  // navFieldParamTab
    "tmux ウインドウ",  // navFieldTmux
    "手動で入力…",  // navManualBundle
    "バンドル ID",  // navManualBundlePlaceholder
    "今のウインドウから取り直す",  // navCapture
    "移動先のウインドウをクリックしてください… %d",  // navCaptureCountdownFmt
    "取り込み完了",  // navCaptureDone
    "取り込みに失敗しました",  // navCaptureFail
    "「%@」という名前はすでに別の移動先が使っています。",  // navNameTakenFmt
    "AI 仕上げを使う",  // polishEnable
    "最終的な書き起こしは、あなたの API キーでプロバイダに直接送られ (私たちのサーバーは経由しません)、入力の前に整えられます。失敗したときは元の文章がそのまま入力されます。キーはキーチェーンにだけ保存されます。",  // polishConsentBody
    "リアルタイム入力ではオフ (すでにライブで入力済み)",  // polishRealtimeNotice
    "文法",  // polishPresetGrammar
    "書式",  // polishPresetFormat
    "英語に翻訳",  // polishPresetTranslate
    "カスタム",  // polishPresetCustom
    "カスタムプロンプト",  // polishCustomLabel
    "例: 丁寧なビジネスメールに書き直して",  // polishCustomPlaceholder
    "書き起こし用のクラウドキーを使用中",  // polishKeyFallback
    "モデルを読み込む",  // loadModels
    "読み込み中…",  // loadModelsLoading
    "モデルを読み込めませんでした: %@",  // loadModelsFailFmt
    "モデルが見つかりません",  // loadModelsEmpty
    "%d 個のモデルを読み込みました",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "ネットワークエラー",  // loadModelsNetwork
    "音声入力中に別のアプリが前面に来たため、残りをクリップボードにコピーしました。",  // typingTargetChanged
    "オンにすると、音声が選んだプロバイダ (例: OpenAI、Groq) に送信されます。API の料金はご自身の負担です。\n\nAPI キーはこのコンピュータのキーリング (Secret Service) にだけ保存され、Velmora に送られることはありません (サーバーはありません)。音声は選んだプロバイダに直接送られます。",  // cloudConsentBodyLinux
    "最終的な書き起こしは、あなたの API キーでプロバイダに直接送られ (私たちのサーバーは経由しません)、入力の前に整えられます。失敗したときは元の文章がそのまま入力されます。キーはキーリング (Secret Service) にだけ保存されます。",  // polishConsentBodyLinux
    "キーリングに保存できませんでした。もう一度お試しください。",  // cloudKeySaveFailBodyLinux
    "使いたいキーを押してください。修飾キー単独 (右Super、右Alt、右Ctrl など) または修飾キー+キー (例: Alt+Space)。\n普通のキー単独は入力と衝突するため使えません。\n\n現在: %@",  // pttBodyLinuxFmt
    "デフォルト (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ が終わりました。%@",  // agentDoneFmt
    "%@ が確認を求めています。",  // agentNeedsInputFmt
    "%@ が許可を求めています: %@。許可しますか?",  // agentPermAskFmt
    "許可しました。",  // agentPermAllowed
    "拒否しました。",  // agentPermDenied
    "答えが聞き取れませんでした。ターミナルで確認してください。",  // agentPermNoAnswer
    "Codex が終わりました。%@",  // codexDoneFmt
    "Codex に送りました。",  // codexSent
    "Codex がインストールされていません。先に Codex CLI をインストールしてください。",  // codexNotFound
    "Codex の作業に失敗しました。",  // codexFailed
    "Codex に何をさせますか?",  // codexEmptyTask
    "声での返事を待っています",  // agentWaitingTooltip
    "エージェント",  // tabAgent
    "コーディングエージェントが終わったら知らせ、声で返事ができます。",  // settingsDescAgent
    "エージェントリモート",  // agentEnable
    "終わった作業を読み上げる",  // agentAnnounce
    "声で許可・拒否",  // agentVoicePermission
    "返事の待ち時間",  // agentPermTimeout
    "Claude Code に接続",  // agentConnectClaude
    "接続を解除",  // agentDisconnectClaude
    "接続済み",  // agentStatusConnected
    "未接続",  // agentStatusNotConnected
    "Claude Code の設定を更新できませんでした: %@",  // agentConnectFailFmt
    "フックは接続しましたが、claude コマンドが見つからないため音声ツール (MCP) を登録できませんでした。",  // agentMcpFailed
    "「Codex、…」音声コマンド",  // agentCodexEnable
    "Codex フォルダ",  // agentCodexFolder
    "選択…",  // agentChooseFolder
    "通知の声",  // agentVoice
    "自動 (いちばん良い声)",  // agentVoiceAuto
    "プレミアム",  // agentVoicePremium
    "拡張",  // agentVoiceEnhanced
    "無料の高品質な声: システム設定 > アクセシビリティ > 読み上げコンテンツ",  // agentVoiceGetHint
    "この声でお知らせを読み上げます。",  // agentVoiceSample
    "完了のフレーズ",  // agentDonePhrase
    "確認依頼のフレーズ",  // agentNeedsPhrase
    "デフォルト",  // agentPhraseReset
    "{project} プロジェクト名 · {result} 結果 · {request} 依頼。空欄ならデフォルト。",  // agentPhraseHint
    "読み上げの要約",  // agentSumStyle
    "一行の結論",  // agentSumOneLine
    "結論 + 自分のやること",  // agentSumActions
    "2〜3 文",  // agentSumBrief
    "自分で書く",  // agentSumCustom
    "要約の指示",  // agentSumCustomRow
    "例: テストが通ったかを言ってから次のステップを",  // agentSumCustomPlaceholder
    "長さ",  // agentSumLength
    "短め",  // agentSumShort
    "普通",  // agentSumNormal
    "長め",  // agentSumLong
    "最初にプロジェクト名を言う",  // agentSumProjectFirst
    "セッションへの指示",  // agentSumPreview
    "この Mac で見つかった声",  // ttsGroupFound
    "システムの声",  // ttsGroupSystem
    "ダウンロードできる声",  // ttsGroupModels
    "女性 %@",  // ttsFemaleFmt
    "男性 %@",  // ttsMaleFmt
    "高品質",  // ttsHighQuality
    "ダウンロード中 %@",  // ttsDownloadingFmt
    "エラー",  // ttsFailed
    "すぐに使えます",  // ttsReadyHere
    "サーバーが見つかりました: %@",  // ttsServerFoundFmt
    "この言語はシステムの声",  // ttsSystemOnlyLang
    "試聴",  // ttsPreview
    "ダウンロード (%@)",  // ttsDownloadFmt
    "削除 (%@)",  // ttsDeleteFmt
    "キャンセル",  // ttsCancel
    "もう一度探す",  // ttsRescan
    "検索中",  // ttsScanning
    "音声モデル",  // ttsModelRow
    "%@ の音声モデルをダウンロードしますか (%@)?",  // ttsConfirmFmt
    "この Mac の中だけで動きます。準備ができるまで、お知らせはシステムの声で読み上げます。",  // ttsConfirmBody
    "回答カード",  // agentAnswerCard
    "自動で閉じる",  // agentAutoClose
    "オフ",  // agentAutoCloseOff
    "%@ 分",  // agentMinutesFmt
    "最近の回答",  // menuRecentAnswers
    "原文をコピー",  // cardCopy
    "たたむ",  // cardCollapse
    "広げる",  // cardExpand
    "閉じる",  // cardClose
    "このフォルダの通知をオフ",  // cardMuteFolder
    "このフォルダの通知をオンに戻す",  // cardUnmuteFolder
    "Claude Code (claude コマンド) が見つかりません。インストールしてからもう一度お試しください。",  // agentClaudeNotFound
    "Velmora 内のプラグインが見つかりません。Velmora を再インストールしてください。",  // agentPluginBundleMissing
    "Velmora をアプリケーションフォルダに移動し、開き直してから接続してください。",  // agentMoveToApplications
    "話すと送信",  // cardReplySpeak
    "作業中",  // cardReplyWorking
    "休憩中",  // cardReplyResting
    "クリックしてから話すと、このセッションを続けられます",  // cardReplyHint
    "カードから返信",  // agentCardReply
    "返信の待ち時間",  // agentCardReplyWait
    "完了",  // cardStateDone
    "聞き取り中",  // cardStateListening
    "送信済み",  // cardStateSent
    "カードの文字",  // agentCardText
    "カードのテーマ",  // agentCardTheme
    "自動",  // cardThemeAuto
    "ライト",  // cardThemeLight
    "ダーク",  // cardThemeDark
    "ターミナルグリーン",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "システム",  // cardFontSystem
    "等幅 (SF Mono)",  // cardFontMono
    "行間 %@",  // cardLineFmt
    "背景の不透明度",  // cardOpacity
    "カードの位置をリセット",  // cardResetPlacement
    "ポインタを乗せて聞き取る",  // agentCardHoverListen
    "送信中",  // cardStateSending
    "追加",  // cardStateAppend
    "作業中 — 次のステップで送信します",  // cardAppendPending
    "届きました",  // cardAppendDelivered
    "新しいメッセージ",  // cardNewMessages
    "このセッションのターミナルが分かりません。返信は Stop フックを通して戻り、エージェントはそれをあなたのプロンプトではなくフックのフィードバックとして読みます。",  // cardReplyHookOnly
    "休憩中なので、言葉を受け取れません",  // cardRestingTip
    "ドラッグして移動",  // cardGripTip
    "メッセージ",  // cardInputPlaceholder
    "休憩中なので送信できません",  // cardRestingCantSend
    "スクラップ",  // cardScraps
    "添付を削除",  // cardAttachRemove
    "コピーしました",  // cardCopied
    "「%@」は大きすぎて添付できません（最大 512 MB）。",  // cardAttachTooLargeFmt
    "メッセージ欄に入れる",  // cardHighlightToInput
    "削除",  // cardHighlightRemove
    "最近の添付",  // cardRecentAttachments
    "スクラップはまだありません — 文字をドラッグすると保存できます",  // cardNoScraps
    "ドロップして添付",  // cardDropToAttach
    "ドロップしてメッセージに追加",  // cardDropToInsert
    "スクラップを記憶",  // agentScrapRemember
    "すべて消去",  // agentScrapClearAll
    "ターミナルで入力",  // cardSourceTerminal
    "声で入力",  // cardSourceVoice
    "この回答を表示できませんでした。",  // cardPageLoadFailed
    "ターミナルで入力したらカードを表示",  // agentTerminalOpensCard
    "通知の直後に返信",  // agentQuickReply
    "Claude Code が終わったら知らせ、声で続けられます。",  // agentConnectPromptBody
    "接続",  // agentConnectPromptConnect
    "あとで",  // agentConnectPromptLater
    "接続しました。これから開く Claude Code セッションに適用されます。",  // agentConnectDone
    "プラグイン %@",  // agentPluginFmt
    "更新中",  // agentStatusUpdating
    "新しいセッションが必要",  // agentStatusNewSession
    "設定を開けませんでした",  // settingsLinkFailedTitle
    "このデスクトップにはマイクの設定パネルがありません。サウンド設定(または pavucontrol)で、マイクが接続され、有効で、ミュートされていないことを確認してください。",  // settingsLinkMicrophoneHelp
    "このデスクトップにはアクセシビリティの設定パネルがありません。Velmora Qor が入力中のテキスト欄を読めるよう、デスクトップの設定で支援技術をオンにしてください。",  // settingsLinkAccessibilityHelp
    "このデスクトップにはサウンドの設定パネルがありません。デスクトップのサウンド設定か pavucontrol で入力デバイスを選び、Velmora Qor のメニューで選択してください。",  // settingsLinkSoundInputHelp
    "最新バージョンです",  // updateUpToDate
    "Velmora Qor %@ が最新のバージョンです。",  // updateUpToDateBodyFmt
    "Velmora Qor %@ が利用できます",  // updateFoundFmt
    "現在のバージョンは %@ です。Velmora Qor を入手した場所から新しいバージョンをインストールしてください。",  // updateFoundBodyFmt
    "このビルドにはアップデートフィードが設定されていません",  // updateNoFeed
    "このビルドはアップデートを確認しません。Velmora Qor をインストールした場所から新しいバージョンを入手してください。",  // updateNoFeedBody
    "アップデートを確認できませんでした",  // updateCheckFailed
    "このバージョンをスキップ",  // updateSkipVersion
    "後で通知",  // updateRemindLater
    "%@ を実行できませんでした",  // cmdFailedFmt
    "このビルドでは音声モデルをダウンロードできません。検索で、このコンピュータにすでにあるモデルを見つけられます。",  // ttsNoDownloadNote
    "このビルドでは音声モデル「%@」をダウンロードできません。",  // ttsNoDownloadFmt
    "エンジンの準備ができていません: %@",  // statusEngineNotReadyFmt
    "キーリングサービスが動作していないため、APIキーはこの実行中だけメモリに保持されます。再起動後にもう一度入力してください。",  // keysMemoryOnly
    "APIキーは保存されません",  // keysMemoryOnlyTitle
    "1 個のモデルを読み込みました",  // loadModelsDoneOne
    "プッシュトゥトークキー：%@",  // pttKeyLabelFmt
    "プッシュトゥトークには、グローバルショートカットに対応したデスクトップが必要です。",  // pttNeedsGlobalShortcuts
    "右%@",  // keyRightFmt
    "左%@",  // keyLeftFmt
    "このビルドにはデバイス上の音声認識 (Whisper、Qwen3-ASR) がありません。クラウドエンジンを選んでください。",  // engineNoOnDeviceRuntime
    "システムの声は espeak-ng のものです。このビルドには追加できる高品質な声はありません。",  // agentVoiceGetHintLinux
    "このコンピュータで見つかった声",  // ttsGroupFoundLinux
    "このコンピュータの中だけで動きます。準備ができるまで、お知らせはシステムの声で読み上げます。",  // ttsConfirmBodyLinux
    "Web ブラウザを開く",  // cmdOpenBrowserLinux
    "テキストエディタを開く",  // cmdOpenTextEditorLinux
    "話している間にマイクが途切れました — もう一度話してください。",  // takeLostMicInterrupted
    "クラウドサーバーに接続できませんでした (%@)",  // errCloudUnreachableFmt
    "サーバーが %@ へ転送しようとしましたが、許可されていません",  // errCloudRedirectRefusedFmt
    "音声入力が失われました: %@",  // statusTakeFailedFmt
    "音声入力を文字にできませんでした",  // takeFailedTitle
    "音声入力には文字起こしサーバーが必要です",  // firstStartCloudTitle
    "このビルドには端末上の認識エンジンがないため、OpenAI 互換サーバー(ローカルのサーバーも可)で文字起こしします。設定 → クラウドでサーバーのアドレスと API キーを入力してください。",  // firstStartCloudBody
    "クラウド設定を開く",  // btnOpenCloudSettings
    "後で",  // btnNotNow
    "サーバーが文字起こしではなく Web ページを返しました",  // errCloudWebPage
    "クラウドサーバーが応答せずに接続を切りました",  // errCloudConnectionClosed
    "⚠️ デスクトップが入力を許可しませんでした (もう一度音声入力するかここをクリックし、デスクトップに聞かれたら許可)",  // warnTypingConsent
    "%@ をダウンロード中: %@ / %@",  // whisperDownloadingFmt
    "Whisper モデルがありません: モデルハブに接続できず、保存されたモデルもありません。%@ を %@ の中の新しいフォルダーにコピーしてから、もう一度 Whisper を選んでください。",  // whisperNoModelFmt
    "このプロセッサーには、端末上の認識に必要な AVX2 がありません。クラウドエンジンを選んでください。",  // whisperCpuUnsupported
    "Whisper モデル: %@",  // whisperDownloadFailedFmt
    "音声入力はこのコンピューター上で動作します",  // firstStartWhisperTitle
    "Whisper モデル %@ (%@) をモデルハブから %@ に一度だけダウンロードしています。読み込みが終わるとすぐに音声入力を始められます。進み具合はメニューに表示されます。サーバーで文字起こしするには、エンジンでクラウドを選んでください。",  // firstStartWhisperBodyFmt
    "話した時間に対して言葉が多すぎます",  // takeDroppedSpeechRate
});

}  // namespace qor

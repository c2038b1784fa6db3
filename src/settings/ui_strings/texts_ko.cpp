// Korean interface texts ("ko"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_ko = uiTextsOfEveryKey({
    "엔진",  // menuEngine
    "언어",  // menuLanguage
    "마이크",  // menuMicSelect
    "마이크 감도",  // menuMicSensitivity
    "마이크 테스트",  // menuMicTest
    "시스템 출력",  // menuSystemOutput
    "응답 속도",  // menuResponseSpeed
    "자동 엔터",  // menuAutoEnter
    "입력 방식",  // menuInputMode
    "입력 트리거",  // menuInputTrigger
    "호출어 설정…",  // menuCallwordSettings
    "사용자 사전…",  // menuUserDictionary
    "단어장…",  // menuVocab
    "로그인 시 실행",  // menuLaunchAtLogin
    "최근 문장",  // menuRecentPhrases
    "업데이트 확인…",  // menuCheckUpdates
    "종료",  // menuQuit
    "(없음)",  // menuNone
    "실험실",  // menuLabs
    "실험 기능 — 예고 없이 바뀔 수 있어요",  // menuLabsNotice
    "실시간 속도",  // menuSpeedPreset
    "안정 (기본)",  // rtSpeedStable
    "빠름",  // rtSpeedFast
    "최속 (발열·배터리 증가)",  // rtSpeedMax
    "⬆️ 새 버전 %@ — 지금 업데이트",  // updateAvailableFmt
    "버튼 키: %@…",  // menuButtonKeyFmt
    "명령어 단어: %@",  // menuWakeWordFmt
    "한 번에 (기본)",  // inputBatch
    "실시간 (베타)",  // inputRealtimeBeta
    "상시 입력",  // triggerAlways
    "버튼 입력 (푸시투토크)",  // triggerButton
    "호출어 입력",  // triggerCallword
    "빠름 (1초) — 빠릿한 응답",  // speedFast
    "보통 (2초)",  // speedMedium
    "느림 (3초) — 뜸 들이는 발화",  // speedSlow
    "끄기",  // enterOff
    "즉시",  // enterImmediate
    "%@초",  // secondsFmt
    "‘%@’에서 자동 엔터",  // enterAppFmt
    "직접 입력…",  // enterCustom
    "직접 입력… (%@)",  // enterCustomFmt
    "자동 엔터 지연 직접 입력",  // enterCustomTitle
    "0.0~10.0초 사이의 지연을 입력하세요 (소수 가능, 예: 1.5).",  // enterCustomBody
    "0.0~10.0초 사이의 숫자를 입력하세요.",  // errEnterRange
    "모델 로딩 중…",  // statusLoading
    "대기 중",  // statusIdle
    "듣는 중…",  // statusListening
    "처리 중…",  // statusProcessing
    "⏳ 모델 로딩 %d%%…",  // statusLoadingPctFmt
    "입력 세션 활성 (호출어)",  // statusSessionActive
    "🎧 마이크 전환 중",  // statusDeviceSwitching
    "⏳ 따라잡는 중",  // statusCatchingUp
    "⚠️ 마이크 권한 필요",  // warnMicPermission
    "⚠️ 손쉬운 사용 권한 필요 (클릭하여 설정 열기)",  // warnAccessibility
    "⚠️ 마이크 무음 — 입력 장치 확인",  // warnSilence
    "⚠️ 마이크 연결 실패",  // warnAudioFailure
    "⚠️ 고정 마이크 무음 → %@ 사용 중",  // warnPinnedFallbackFmt
    "권한을 설정할게요",  // permTitle
    "프라이버시가 어떻게 지켜지는지 보기",  // permPrivacyLink
    "마이크",  // permMicTitle
    "말소리를 듣고 글로 옮기는 데 필요해요.",  // permMicDesc
    "손쉬운 사용",  // permAxTitle
    "받아쓴 글을 다른 앱에 입력하는 데 필요해요.",  // permAxDesc
    "허용됨",  // permAllowed
    "허용",  // permAllow
    "계속",  // permContinue
    "권한…",  // permMenuItem
    "이 언어는 Whisper 엔진이 더 정확해요",  // engineHintTitle
    "이 언어는 보통 Whisper 엔진이 Qwen3보다 더 정확하게 알아들어요. 언제든 다시 바꿀 수 있어요.",  // engineHintBody
    "Whisper로 전환",  // engineHintSwitch
    "Qwen3 유지",  // engineHintKeep
    "자동",  // sensAuto
    "낮음 (1x) — 가까이서",  // sensLow
    "보통 (3x)",  // sensMedium
    "높음 (5x)",  // sensHigh
    "매우 높음 (10x) — 멀리서",  // sensVeryHigh
    "확인",  // btnOK
    "취소",  // btnCancel
    "저장",  // btnSave
    "적용",  // btnApply
    "사용",  // btnUse
    "닫기",  // btnClose
    "시스템 기본",  // micSystemDefault
    "🔄 새로고침",  // micRefresh
    "마이크 테스트 결과",  // micTestResult
    "RMS 레벨: %.6f\n추천 감도: %@",  // micTestResultBodyFmt
    "마이크 테스트 실패",  // micTestFailed
    "마이크를 확인해 주세요.",  // micTestFailedBody
    "명령어 단어",  // wakeTitle
    "음성 명령 앞에 이 단어를 말하세요. 예: “컴퓨터, 볼륨 올려”.",  // wakeBody
    "컴퓨터",  // wakeDefaultPlaceholder
    "저장할 수 없습니다",  // wakeCantSave
    "명령어 단어는 최소 1자 이상이어야 합니다.",  // wakeCantSaveBody
    "사용자 사전",  // dictTitle
    "받아쓰기 뒤에 적용되는 치환 규칙이에요. 한 줄에 하나씩:  틀린말 -> 맞는말",  // dictBody
    "복사",  // menuRecentCopy
    "치환 규칙 만들기…",  // menuRecentMakeRule
    "치환 규칙 만들기",  // dictRuleTitle
    "틀린 표기와 맞는 표기를 입력하세요. 위 칸에는 틀린 부분만 남겨 주세요.",  // dictRuleBody
    "틀린 표기",  // dictRuleFromPlaceholder
    "맞는 표기",  // dictRuleToPlaceholder
    "너무 긴 규칙은 잘 안 맞아요. 틀린 부분만 남겨 주세요.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ 너무 짧아 등록하지 않았어요 (2자 이상)",  // dictVoiceTooShort
    "⚠️ 너무 길어 등록하지 않았어요",  // dictVoiceTooLong
    "⚠️ 바꿀 말이 없어 등록하지 않았어요",  // dictVoiceEmptyTo
    "단어장",  // vocabTitle
    "단어장 — 인식을 돕는 고유명사와 용어. 한 줄에 단어나 이름 하나씩.",  // vocabHint
    "치환 — 틀린 표기를 고쳐요. 한 줄에 하나씩:  틀린말 -> 맞는말",  // replHint
    "단어가 너무 많으면 오히려 인식 정확도가 떨어질 수 있습니다. 30개 이하를 권장합니다.",  // vocabTooMany
    "# 자주 잘못 알아듣는 단어 — 한 줄에 하나씩.\n# #으로 시작하는 줄은 무시돼요. 예:\n# 벨모라\n# 쿠버네티스\n# 응우옌 박사",  // vocabExample
    "# 형식:  틀린말 -> 맞는말   (한 줄에 하나씩)\n# 받아쓰기 뒤에 자동으로 적용돼요. 예:\n# 벨 모 라 -> 벨모라\n# 큐원 -> Qwen",  // replExample
    "이 엔진은 단어장을 인식에 쓰지 않아요. 치환 규칙은 그대로 적용돼요.",  // vocabHintUnsupported
    "버튼 키",  // pttTitle
    "원하는 키를 누르세요. modifier 단독(우⌘·우⌥·Fn 등) 또는 modifier+키(예 ⌥Space).\n일반키 단독은 타이핑과 충돌하므로 받지 않습니다.\n\n현재: %@",  // pttBodyFmt
    "⌨︎ 기다리는 중… 키를 누르세요",  // pttWaiting
    "선택됨: %@",  // pttSelectedFmt
    "일반키 단독은 불가 — modifier와 함께 누르세요",  // pttPlainKeyBlocked
    "시스템 예약 조합 — 다른 키를 누르세요",  // pttReservedBlocked
    "기본값(우⌘)",  // pttDefaultRightCmd
    "호출어 설정",  // callTitle
    "시작 호출어를 말하면 입력이 시작되고, 종료 호출어를 말하면 끝나요. 말이 없으면 무음 시간이 지난 뒤에도 끝나요.",  // callBody
    "시작 호출어",  // callStartLabel
    "무음 후 종료 (초)",  // callStopTimeoutLabel
    "클라우드 (내 API 키)",  // cloudTitle
    "켜면 음성이 선택한 제공자(예: OpenAI, Groq)로 전송돼요. API 비용은 본인 부담이에요.\n\nAPI 키는 이 Mac의 키체인에만 저장되고 벨모라로는 전송되지 않아요 (서버가 없어요). 음성은 선택한 제공자에게 바로 전달돼요.",  // cloudConsentBody
    "API 키",  // cloudKeyLabel
    "저장된 키를 유지해요 — 새 키를 입력하면 바뀌어요 (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "서버 URL (OpenAI 호환 — https 필수, 로컬 서버만 http 허용)",  // cloudURLLabel
    "모델",  // cloudModelLabel
    "키 삭제 · 끄기",  // cloudDeleteDisable
    "서버 URL을 확인하세요",  // cloudURLInvalidTitle
    "URL이 올바르지 않습니다.",  // cloudURLInvalidBody
    "키 저장 실패",  // cloudKeySaveFailTitle
    "키체인에 저장하지 못했습니다. 다시 시도해 주세요.",  // cloudKeySaveFailBody
    "키에 제어 문자(줄바꿈·탭 등)가 들어 있습니다. 키만 붙여 넣으세요.",  // cloudKeyControlCharsBody
    "API 키를 입력하세요",  // cloudKeyNeededTitle
    "클라우드 전사를 사용하려면 제공자 API 키가 필요합니다.",  // cloudKeyNeededBody
    "URL 형식이 올바르지 않습니다",  // errURLMalformed
    "서버 URL에는 주소만 입력하세요. 키는 API 키 칸에 입력하세요.",  // errURLQueryUserinfo
    "보안을 위해 https 만 허용합니다(로컬 서버는 예외)",  // errHTTPSOnly
    "API 키가 설정되지 않았습니다",  // errNoKey
    "서버 URL이 올바르지 않습니다",  // errServerURLBad
    "키가 유효하지 않습니다",  // errUnauthorized
    "클라우드 전사 실패(HTTP %d)",  // errHTTPFmt
    "클라우드 응답이 비어 있습니다",  // errEmptyResponse
    "볼륨 올림",  // cmdVolUp
    "볼륨 내림",  // cmdVolDown
    "음소거",  // cmdMute
    "볼륨 설정",  // cmdVolSet
    "볼륨 %@",  // cmdVolSetArgFmt
    "밝기 올림",  // cmdBrightUp
    "밝기 내림",  // cmdBrightDown
    "스크린샷",  // cmdScreenshot
    "영역 스크린샷",  // cmdScreenshotRegion
    "파인더 열기",  // cmdFinderOpen
    "새 폴더 만들기",  // cmdNewFolder
    "화면 잠금",  // cmdLockScreen
    "다크모드 전환",  // cmdDarkMode
    "시리 실행",  // cmdSiri
    "단축어 실행",  // cmdShortcutRun
    "단축어: %@",  // cmdShortcutRunArgFmt
    "%@ 등록",  // cmdNavRegisterArgFmt
    "%@(으)로 이동",  // cmdNavGotoArgFmt
    "앱 실행",  // cmdAppLaunch
    "%@ 실행",  // cmdAppLaunchArgFmt
    "앱 종료",  // cmdAppQuit
    "%@ 종료",  // cmdAppQuitArgFmt
    "앱 전환",  // cmdAppSwitch
    "%@ 전환",  // cmdAppSwitchArgFmt
    "음성 명령",  // notifCommandTitle
    "받아쓰기 뒤에 직접 입력한 내용이 있어 명령을 실행하지 않았어요. 들은 말: “%@”",  // commandNotRunFmt
    "설정…",  // settingsMenuItem
    "벨모라 설정",  // settingsTitle
    "일반",  // tabGeneral
    "입력",  // tabInput
    "단어장 및 치환",  // tabVocab
    "클라우드",  // tabCloud
    "AI 다듬기",  // tabPolish
    "권한",  // tabPermissions
    "제외 앱",  // tabExcluded
    "[실험실] %@",  // labsTabPrefixFmt
    "엔진, 언어, 시작과 업데이트.",  // settingsDescGeneral
    "벨모라가 듣고 입력하는 방식과 마이크 설정.",  // settingsDescInput
    "벨모라에게 이름과 용어를 알려 주고, 자주 틀리는 말을 고쳐요.",  // settingsDescVocab
    "벨모라가 듣고 입력하려면 필요한 권한이에요.",  // settingsDescPermissions
    "내 API 키로 OpenAI 호환 서버에서 전사해요.",  // settingsDescCloud
    "입력하기 전에 AI 모델이 최종 문장을 다듬어요.",  // settingsDescPolish
    "받아쓴 글을 입력하지 않을 앱이에요.",  // settingsDescExcluded
    "저장한 창과 탭으로 말로 이동해요.",  // settingsDescNav
    "인식",  // settingsGroupRecognition
    "앱",  // settingsGroupApp
    "듣기",  // settingsGroupListening
    "입력",  // settingsGroupTyping
    "마이크",  // settingsGroupMic
    "앱 언어",  // settingsAppLanguage
    "시스템 따름 (%@)",  // settingsFollowsSystemFmt
    "명령어 단어",  // settingsWakeLabel
    "종료 호출어",  // settingsStopWord
    "키 지정…",  // settingsRecordKey
    "정보",  // settingsGroupAbout
    "버전",  // settingsVersion
    "벨모라 정보…",  // settingsAboutButton
    "음성 데이터를 이 기기에 저장",  // settingsVoiceArchive
    "무음 시간 (초)",  // settingsCallTimeout
    "실시간 미리보기",  // settingsLivePreview
    "위치",  // settingsPreviewPosition
    "글자 크기",  // settingsPreviewFontSize
    "화면 아래",  // previewPosScreenBottom
    "화면 위",  // previewPosScreenTop
    "창 아래",  // previewPosWindowBottom
    "커서 아래",  // previewPosCaret
    "작게",  // previewSizeSmall
    "보통",  // previewSizeMedium
    "크게",  // previewSizeLarge
    "아주 크게",  // previewSizeXLarge
    "이렇게 보입니다",  // previewSample
    "미리보기",  // settingsGroupPreview
    "글자 대비",  // settingsPreviewContrast
    "유리 불투명도",  // settingsPreviewOpacity
    "외곽선",  // previewContrastOutline
    "띠",  // previewContrastBand
    "없음",  // previewContrastPlain
    "투명",  // previewOpacityClear
    "옅게",  // previewOpacityLight
    "보통",  // previewOpacityMedium
    "진하게",  // previewOpacityStrong
    "디스플레이",  // settingsPreviewScreen
    "포인터가 있는 화면",  // previewScreenAuto
    "주 디스플레이",  // previewScreenPrimary
    "상태",  // settingsStatus
    "클라우드 엔진 사용 중",  // settingsCloudActive
    "사용 안 함",  // settingsCloudInactive
    "오디오 장치",  // settingsAudioAdvanced
    "입력 장치",  // settingsInputDevice
    "예비 입력 (첫 번째가 무음일 때)",  // settingsInputFallback
    "1순위",  // micPrimary
    "2순위 (1순위가 안 될 때)",  // micBackup
    "없음 (시스템 기본)",  // micBackupNone
    "1순위 ↔ 2순위 바꾸기",  // micSwap
    "지금 사용 중: %@",  // micInUseFmt
    "출력 장치",  // settingsOutputDevice
    "벨모라 효과음에만 적용돼요. 시스템 출력은 바뀌지 않아요.",  // settingsOutputDeviceHint
    "제외 앱",  // excludedTitle
    "이 앱들이 맨 앞에 있으면 받아쓴 글을 입력하지 않아요 — 말이 엉뚱한 창에 들어가는 걸 막아 줘요. 음성 명령은 그대로 동작해요.",  // excludedHint
    "앱 추가…",  // excludedAdd
    "삭제",  // excludedRemove
    "추가한 앱이 없어요",  // excludedEmpty
    "받아쓰기 일시정지 (제외 앱)",  // excludedPaused
    "이동",  // tabNav
    "“이 창을 <이름>(으)로 등록”이라고 말하면 지금 창이 저장되고, “<이름>(으)로 이동”이라고 말하면 다시 그 창으로 돌아가요. 앱 창에서 쓸 수 있어요.",  // navHint
    "아직 등록한 대상이 없어요",  // navEmpty
    "삭제",  // navRemove
    "앱",  // navKindApp
    "창",  // navKindWindow
    "터미널 탭",  // navKindTab
    "tmux 창 (선택)",  // navTmuxPlaceholder
    "카카오톡 채팅방 이동 (실험)",  // navKakaoToggle
    "실험 기능: 카카오톡 업데이트에 따라 동작이 바뀔 수 있어요.",  // navKakaoInfo
    "%@ — 이어서 말하면 입력돼요",  // cmdKakaoOpenArgFmt
    "편집…",  // navEditRow
    "추가",  // navAddButton
    "대상 편집",  // navEditTitle
    "대상 추가",  // navAddTitle
    "이름",  // navFieldName
    "종류",  // navFieldKind
    "앱",  // navFieldApp
    "창 제목",  // navFieldParamWindow
    "탭 제목",  // navFieldParamTab
    "tmux 창",  // navFieldTmux
    "직접 입력…",  // navManualBundle
    "번들 ID",  // navManualBundlePlaceholder
    "지금 창에서 다시 가져오기",  // navCapture
    "이동할 창을 클릭하세요… %d",  // navCaptureCountdownFmt
    "가져오기 완료",  // navCaptureDone
    "가져오기 실패",  // navCaptureFail
    "“%@” 이름은 이미 다른 대상이 쓰고 있어요.",  // navNameTakenFmt
    "AI 다듬기 사용",  // polishEnable
    "최종 전사문이 내 API 키로 제공자에게 바로 전송되고 (중간 서버 없음), 입력 전에 다듬어져요. 실패하면 원래 문장이 그대로 입력돼요. 키는 키체인에만 저장돼요.",  // polishConsentBody
    "실시간 입력에서는 꺼져요 (이미 라이브로 입력됨)",  // polishRealtimeNotice
    "맞춤법",  // polishPresetGrammar
    "서식",  // polishPresetFormat
    "영어로 번역",  // polishPresetTranslate
    "직접 지정",  // polishPresetCustom
    "직접 지정 프롬프트",  // polishCustomLabel
    "예: 정중한 업무 메일로 바꿔 줘",  // polishCustomPlaceholder
    "전사용 클라우드 키를 사용 중",  // polishKeyFallback
    "모델 불러오기",  // loadModels
    "불러오는 중…",  // loadModelsLoading
    "모델 불러오기 실패: %@",  // loadModelsFailFmt
    "모델을 찾지 못했습니다",  // loadModelsEmpty
    "모델 %d개 불러옴",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "네트워크 오류",  // loadModelsNetwork
    "받아쓰는 중에 다른 앱이 앞으로 나와서 나머지 내용을 클립보드에 복사했어요.",  // typingTargetChanged
    "켜면 음성이 선택한 제공자(예: OpenAI, Groq)로 전송돼요. API 비용은 본인 부담이에요.\n\nAPI 키는 이 컴퓨터의 키링(Secret Service)에만 저장되고 벨모라로는 전송되지 않아요 (서버가 없어요). 음성은 선택한 제공자에게 바로 전달돼요.",  // cloudConsentBodyLinux
    "최종 전사문이 내 API 키로 제공자에게 바로 전송되고 (중간 서버 없음), 입력 전에 다듬어져요. 실패하면 원래 문장이 그대로 입력돼요. 키는 키링(Secret Service)에만 저장돼요.",  // polishConsentBodyLinux
    "키링에 저장하지 못했습니다. 다시 시도해 주세요.",  // cloudKeySaveFailBodyLinux
    "원하는 키를 누르세요. modifier 단독(오른쪽 Super·오른쪽 Alt·오른쪽 Ctrl 등) 또는 modifier+키(예 Alt+Space).\n일반키 단독은 타이핑과 충돌하므로 받지 않습니다.\n\n현재: %@",  // pttBodyLinuxFmt
    "기본값(%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ 끝났어요. %@",  // agentDoneFmt
    "%@에서 확인이 필요해요.",  // agentNeedsInputFmt
    "%@에서 허락을 구해요. %@. 할까요?",  // agentPermAskFmt
    "허락했어요.",  // agentPermAllowed
    "거절했어요.",  // agentPermDenied
    "대답을 못 알아들었어요. 터미널에서 확인해 주세요.",  // agentPermNoAnswer
    "코덱스 끝났어요. %@",  // codexDoneFmt
    "코덱스에게 보냈어요.",  // codexSent
    "코덱스를 찾지 못했어요. 코덱스 CLI를 먼저 설치해 주세요.",  // codexNotFound
    "코덱스 작업이 실패했어요.",  // codexFailed
    "코덱스에게 무엇을 시킬까요?",  // codexEmptyTask
    "대답 기다리는 중",  // agentWaitingTooltip
    "에이전트",  // tabAgent
    "코딩 에이전트가 끝나면 알려 주고, 말로 답할 수 있어요.",  // settingsDescAgent
    "에이전트 원격",  // agentEnable
    "끝난 작업 읽어 주기",  // agentAnnounce
    "말로 허락·거절",  // agentVoicePermission
    "대답 대기",  // agentPermTimeout
    "Claude Code 연결",  // agentConnectClaude
    "연결 해제",  // agentDisconnectClaude
    "연결됨",  // agentStatusConnected
    "연결 안 됨",  // agentStatusNotConnected
    "Claude Code 설정을 바꾸지 못했어요: %@",  // agentConnectFailFmt
    "훅은 연결했지만 claude 명령을 찾지 못해 음성 도구(MCP)는 등록하지 못했어요.",  // agentMcpFailed
    "“코덱스, …” 음성 명령",  // agentCodexEnable
    "코덱스 폴더",  // agentCodexFolder
    "선택…",  // agentChooseFolder
    "알림 목소리",  // agentVoice
    "자동 (가장 좋은 목소리)",  // agentVoiceAuto
    "프리미엄",  // agentVoicePremium
    "고품질",  // agentVoiceEnhanced
    "무료 고품질 목소리: 시스템 설정 > 손쉬운 사용 > 읽기 및 말하기",  // agentVoiceGetHint
    "이 목소리로 알림을 읽어 드릴게요.",  // agentVoiceSample
    "완료 문구",  // agentDonePhrase
    "확인 요청 문구",  // agentNeedsPhrase
    "기본값",  // agentPhraseReset
    "{project} 프로젝트 이름 · {result} 결과 · {request} 요청. 비우면 기본값.",  // agentPhraseHint
    "말로 하는 요약",  // agentSumStyle
    "한 줄 결론",  // agentSumOneLine
    "결론 + 내가 할 일",  // agentSumActions
    "두세 문장",  // agentSumBrief
    "직접 작성",  // agentSumCustom
    "요약 지시",  // agentSumCustomRow
    "예: 테스트 통과 여부를 말하고, 다음 단계를 알려 줘",  // agentSumCustomPlaceholder
    "길이",  // agentSumLength
    "짧게",  // agentSumShort
    "보통",  // agentSumNormal
    "길게",  // agentSumLong
    "프로젝트 이름 먼저 말하기",  // agentSumProjectFirst
    "세션에 보낼 지시",  // agentSumPreview
    "이 Mac에서 찾음",  // ttsGroupFound
    "시스템 목소리",  // ttsGroupSystem
    "받을 수 있는 목소리",  // ttsGroupModels
    "여성 %@",  // ttsFemaleFmt
    "남성 %@",  // ttsMaleFmt
    "고품질",  // ttsHighQuality
    "받는 중 %@",  // ttsDownloadingFmt
    "오류",  // ttsFailed
    "바로 사용 가능",  // ttsReadyHere
    "서버 발견: %@",  // ttsServerFoundFmt
    "이 언어는 시스템 목소리",  // ttsSystemOnlyLang
    "미리 듣기",  // ttsPreview
    "받기 (%@)",  // ttsDownloadFmt
    "삭제 (%@)",  // ttsDeleteFmt
    "취소",  // ttsCancel
    "다시 찾기",  // ttsRescan
    "찾는 중",  // ttsScanning
    "음성 모델",  // ttsModelRow
    "%@ 음성 모델을 받을까요? (%@)",  // ttsConfirmFmt
    "이 Mac에서만 동작해요. 준비될 때까지 알림은 시스템 목소리로 읽어요.",  // ttsConfirmBody
    "답변 카드",  // agentAnswerCard
    "자동 닫기",  // agentAutoClose
    "끄기",  // agentAutoCloseOff
    "%@분",  // agentMinutesFmt
    "최근 답변",  // menuRecentAnswers
    "원문 복사",  // cardCopy
    "접기",  // cardCollapse
    "펼치기",  // cardExpand
    "닫기",  // cardClose
    "이 폴더 알림 끄기",  // cardMuteFolder
    "이 폴더 알림 다시 켜기",  // cardUnmuteFolder
    "Claude Code(claude 명령)를 찾지 못했어요. 설치한 뒤 다시 눌러 주세요.",  // agentClaudeNotFound
    "벨모라 안의 플러그인이 없어요. 벨모라를 다시 설치해 주세요.",  // agentPluginBundleMissing
    "벨모라를 응용 프로그램 폴더로 옮기고 다시 연 뒤 연결해 주세요.",  // agentMoveToApplications
    "말하면 보내요",  // cardReplySpeak
    "작업 중",  // cardReplyWorking
    "쉬는 중",  // cardReplyResting
    "클릭한 뒤 말하면 이 세션을 이어 가요",  // cardReplyHint
    "카드에서 답장",  // agentCardReply
    "답장 대기",  // agentCardReplyWait
    "완료",  // cardStateDone
    "듣는 중",  // cardStateListening
    "보냄",  // cardStateSent
    "카드 글자",  // agentCardText
    "카드 테마",  // agentCardTheme
    "자동",  // cardThemeAuto
    "라이트",  // cardThemeLight
    "다크",  // cardThemeDark
    "터미널 그린",  // cardThemeTerminal
    "솔라라이즈드",  // cardThemeSolarized
    "시스템",  // cardFontSystem
    "고정폭 (SF Mono)",  // cardFontMono
    "줄 %@",  // cardLineFmt
    "배경 불투명도",  // cardOpacity
    "카드 위치 초기화",  // cardResetPlacement
    "올려 두면 듣기",  // agentCardHoverListen
    "보내는 중",  // cardStateSending
    "덧붙이기",  // cardStateAppend
    "작업 중 — 다음 단계에 보내요",  // cardAppendPending
    "전달됨",  // cardAppendDelivered
    "새 메시지",  // cardNewMessages
    "이 세션의 터미널을 몰라요: 대답은 Stop 훅으로만 돌아가고, 에이전트는 그것을 내 프롬프트가 아닌 훅 피드백으로 읽어요.",  // cardReplyHookOnly
    "쉬는 중이라 말을 받을 수 없어요",  // cardRestingTip
    "끌어서 옮기기",  // cardGripTip
    "메시지",  // cardInputPlaceholder
    "쉬는 중이라 보낼 수 없어요",  // cardRestingCantSend
    "스크랩",  // cardScraps
    "첨부 삭제",  // cardAttachRemove
    "복사했어요",  // cardCopied
    "“%@” 파일은 너무 커서 첨부할 수 없어요 (최대 512MB).",  // cardAttachTooLargeFmt
    "입력창에 넣기",  // cardHighlightToInput
    "삭제",  // cardHighlightRemove
    "최근 첨부",  // cardRecentAttachments
    "아직 스크랩이 없어요 — 글을 드래그하면 저장돼요",  // cardNoScraps
    "놓으면 첨부돼요",  // cardDropToAttach
    "놓으면 메시지에 들어가요",  // cardDropToInsert
    "스크랩 기억하기",  // agentScrapRemember
    "모두 지우기",  // agentScrapClearAll
    "터미널에서 입력함",  // cardSourceTerminal
    "말로 입력함",  // cardSourceVoice
    "이 답변을 표시하지 못했습니다.",  // cardPageLoadFailed
    "터미널 입력 때 카드 보이기",  // agentTerminalOpensCard
    "알림 직후 바로 답하기",  // agentQuickReply
    "Claude Code가 끝나면 알려 주고, 말로 계속 이어 갈 수 있어요.",  // agentConnectPromptBody
    "연결",  // agentConnectPromptConnect
    "나중에",  // agentConnectPromptLater
    "연결했어요. 지금부터 여는 Claude Code 세션에 적용돼요.",  // agentConnectDone
    "플러그인 %@",  // agentPluginFmt
    "업데이트 중",  // agentStatusUpdating
    "새 세션 필요",  // agentStatusNewSession
    "설정을 열 수 없어요",  // settingsLinkFailedTitle
    "이 데스크톱에는 마이크 설정 패널이 없어요. 소리 설정(또는 pavucontrol)에서 마이크가 연결되어 있고 켜져 있으며 음소거되지 않았는지 확인하세요.",  // settingsLinkMicrophoneHelp
    "이 데스크톱에는 손쉬운 사용 설정 패널이 없어요. 벨모라가 입력 중인 텍스트 칸을 읽을 수 있도록 데스크톱 설정에서 보조 기술을 켜세요.",  // settingsLinkAccessibilityHelp
    "이 데스크톱에는 소리 설정 패널이 없어요. 데스크톱 소리 설정이나 pavucontrol에서 입력 장치를 고른 다음 벨모라 메뉴에서 선택하세요.",  // settingsLinkSoundInputHelp
    "최신 버전이에요",  // updateUpToDate
    "벨모라 %@ 버전이 가장 최신이에요.",  // updateUpToDateBodyFmt
    "벨모라 %@ 버전이 나왔어요",  // updateFoundFmt
    "지금 버전은 %@예요. 벨모라를 받은 곳에서 새 버전을 설치하세요.",  // updateFoundBodyFmt
    "이 빌드에는 업데이트 피드가 설정되어 있지 않아요",  // updateNoFeed
    "이 빌드는 업데이트를 확인하지 않아요. 벨모라를 설치한 곳에서 새 버전을 받으세요.",  // updateNoFeedBody
    "업데이트를 확인하지 못했어요",  // updateCheckFailed
    "이 버전 건너뛰기",  // updateSkipVersion
    "나중에 알림",  // updateRemindLater
    "%@ 실행 못 함",  // cmdFailedFmt
    "이 빌드에서는 음성 모델을 내려받을 수 없습니다. 검색하면 이 컴퓨터에 이미 있는 모델을 찾습니다.",  // ttsNoDownloadNote
    "이 빌드에서는 %@ 음성 모델을 내려받을 수 없습니다.",  // ttsNoDownloadFmt
    "엔진 준비 안 됨: %@",  // statusEngineNotReadyFmt
    "키링 서비스가 실행 중이 아니어서 API 키는 이번 실행 동안만 메모리에 보관됩니다. 다시 시작한 뒤에는 다시 입력하세요.",  // keysMemoryOnly
    "API 키가 저장되지 않음",  // keysMemoryOnlyTitle
    "모델 1개 불러옴",  // loadModelsDoneOne
    "버튼 키: %@",  // pttKeyLabelFmt
    "버튼 입력(푸시투토크)은 전역 단축키를 제공하는 데스크톱에서만 쓸 수 있습니다.",  // pttNeedsGlobalShortcuts
    "오른쪽 %@",  // keyRightFmt
    "왼쪽 %@",  // keyLeftFmt
    "이 빌드에는 기기 내 인식기(Whisper, Qwen3-ASR)가 없습니다. 클라우드 엔진을 선택하세요.",  // engineNoOnDeviceRuntime
    "시스템 목소리는 espeak-ng 목소리입니다. 이 빌드에는 더 추가할 고품질 목소리가 없습니다.",  // agentVoiceGetHintLinux
    "이 컴퓨터에서 찾음",  // ttsGroupFoundLinux
    "이 컴퓨터에서만 동작해요. 준비될 때까지 알림은 시스템 목소리로 읽어요.",  // ttsConfirmBodyLinux
    "웹 브라우저 열기",  // cmdOpenBrowserLinux
    "텍스트 편집기 열기",  // cmdOpenTextEditorLinux
    "말하는 동안 마이크가 끊겼습니다 — 다시 말해 주세요.",  // takeLostMicInterrupted
    "클라우드 서버에 연결할 수 없습니다 (%@)",  // errCloudUnreachableFmt
    "서버가 %@(으)로 전달하려 했지만 허용되지 않는 주소입니다",  // errCloudRedirectRefusedFmt
    "받아쓰기 유실: %@",  // statusTakeFailedFmt
    "받아쓰기를 전사하지 못했습니다",  // takeFailedTitle
    "받아쓰기에 전사 서버가 필요합니다",  // firstStartCloudTitle
    "이 빌드에는 기기 내 인식기가 없어 OpenAI 호환 서버(로컬 서버도 가능)에서 전사합니다. 설정 → 클라우드에서 서버 주소와 API 키를 입력하세요.",  // firstStartCloudBody
    "클라우드 설정 열기",  // btnOpenCloudSettings
    "나중에",  // btnNotNow
    "서버가 받아쓴 글 대신 웹 페이지로 답했습니다",  // errCloudWebPage
    "클라우드 서버가 답하지 않고 연결을 끊었습니다",  // errCloudConnectionClosed
    "⚠️ 데스크톱이 키 입력을 허용하지 않음 (다시 받아쓰거나 여기를 클릭한 뒤 데스크톱이 물으면 허용)",  // warnTypingConsent
    "%@ 내려받는 중: %@ / %@",  // whisperDownloadingFmt
    "Whisper 모델 없음: 모델 허브에 연결할 수 없고 저장된 모델도 없습니다. %@ 파일을 %@ 안의 새 폴더에 복사한 뒤 Whisper를 다시 선택하세요.",  // whisperNoModelFmt
    "이 프로세서에는 온디바이스 인식기에 필요한 AVX2가 없습니다. 클라우드 엔진을 선택하세요.",  // whisperCpuUnsupported
    "Whisper 모델: %@",  // whisperDownloadFailedFmt
    "받아쓰기는 이 컴퓨터에서 실행됩니다",  // firstStartWhisperTitle
    "Whisper 모델 %@(%@)을 모델 허브에서 %@(으)로 한 번 내려받는 중입니다. 로드되는 즉시 받아쓰기를 시작할 수 있으며 진행 상황은 메뉴에 표시됩니다. 서버에서 전사하려면 엔진에서 클라우드를 선택하세요.",  // firstStartWhisperBodyFmt
    "말한 시간보다 인식된 말이 너무 많음",  // takeDroppedSpeechRate
});

}  // namespace qor

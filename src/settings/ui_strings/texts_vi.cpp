// Vietnamese interface texts ("vi"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_vi = uiTextsOfEveryKey({
    "Công cụ nhận dạng",  // menuEngine
    "Ngôn ngữ",  // menuLanguage
    "Micrô",  // menuMicSelect
    "Độ nhạy micrô",  // menuMicSensitivity
    "Kiểm tra micrô",  // menuMicTest
    "Đầu ra hệ thống",  // menuSystemOutput
    "Tốc độ phản hồi",  // menuResponseSpeed
    "Tự động xuống dòng",  // menuAutoEnter
    "Phương thức nhập",  // menuInputMode
    "Cách kích hoạt nhập",  // menuInputTrigger
    "Cài đặt từ gọi…",  // menuCallwordSettings
    "Từ điển người dùng…",  // menuUserDictionary
    "Từ vựng…",  // menuVocab
    "Mở khi đăng nhập",  // menuLaunchAtLogin
    "Câu gần đây",  // menuRecentPhrases
    "Kiểm tra cập nhật…",  // menuCheckUpdates
    "Thoát",  // menuQuit
    "(không có)",  // menuNone
    "Labs",  // menuLabs
    "Tính năng thử nghiệm — có thể thay đổi mà không báo trước",  // menuLabsNotice
    "Tốc độ thời gian thực",  // menuSpeedPreset
    "Ổn định (mặc định)",  // rtSpeedStable
    "Nhanh",  // rtSpeedFast
    "Nhanh nhất (nóng máy/tốn pin hơn)",  // rtSpeedMax
    "⬆️ Phiên bản mới %@ — Cập nhật ngay",  // updateAvailableFmt
    "Phím nhấn để nói: %@…",  // menuButtonKeyFmt
    "Từ lệnh: %@",  // menuWakeWordFmt
    "Nhập một lần (mặc định)",  // inputBatch
    "Thời gian thực (beta)",  // inputRealtimeBeta
    "Luôn bật",  // triggerAlways
    "Nhấn để nói",  // triggerButton
    "Từ gọi",  // triggerCallword
    "Nhanh (1 giây) — nhạy",  // speedFast
    "Vừa (2 giây)",  // speedMedium
    "Chậm (3 giây) — nói thong thả",  // speedSlow
    "Tắt",  // enterOff
    "Ngay lập tức",  // enterImmediate
    "%@ giây",  // secondsFmt
    "Tự động Enter trong “%@”",  // enterAppFmt
    "Tùy chỉnh…",  // enterCustom
    "Tùy chỉnh… (%@)",  // enterCustomFmt
    "Độ trễ tự động xuống dòng tùy chỉnh",  // enterCustomTitle
    "Nhập độ trễ từ 0.0 đến 10.0 giây (cho phép số thập phân, ví dụ 1.5).",  // enterCustomBody
    "Nhập một số từ 0.0 đến 10.0 giây.",  // errEnterRange
    "Đang tải mô hình…",  // statusLoading
    "Đang chờ",  // statusIdle
    "Đang nghe…",  // statusListening
    "Đang xử lý…",  // statusProcessing
    "⏳ Đang tải mô hình %d%%…",  // statusLoadingPctFmt
    "Phiên nhập đang hoạt động (từ gọi)",  // statusSessionActive
    "🎧 Đang chuyển micrô…",  // statusDeviceSwitching
    "⏳ Đang bắt kịp…",  // statusCatchingUp
    "⚠️ Cần quyền truy cập micrô",  // warnMicPermission
    "⚠️ Cần quyền trợ năng (bấm để mở Cài đặt)",  // warnAccessibility
    "⚠️ Micrô không có tiếng — hãy kiểm tra thiết bị đầu vào",  // warnSilence
    "⚠️ Kết nối micrô thất bại",  // warnAudioFailure
    "⚠️ Micrô đã ghim không có tiếng → đang dùng %@",  // warnPinnedFallbackFmt
    "Hãy thiết lập quyền truy cập",  // permTitle
    "Xem cách quyền riêng tư của bạn được bảo vệ",  // permPrivacyLink
    "Micrô",  // permMicTitle
    "Cần để nghe giọng nói của bạn và chuyển thành văn bản.",  // permMicDesc
    "Trợ năng",  // permAxTitle
    "Cần để gõ văn bản đã chép vào bất kỳ ứng dụng nào.",  // permAxDesc
    "Đã cho phép",  // permAllowed
    "Cho phép",  // permAllow
    "Tiếp tục",  // permContinue
    "Quyền truy cập…",  // permMenuItem
    "Ngôn ngữ này chính xác hơn với công cụ Whisper",  // engineHintTitle
    "Với ngôn ngữ này, công cụ Whisper thường nhận dạng giọng nói chính xác hơn Qwen3. Bạn có thể chuyển lại bất cứ lúc nào.",  // engineHintBody
    "Chuyển sang Whisper",  // engineHintSwitch
    "Giữ Qwen3",  // engineHintKeep
    "Tự động",  // sensAuto
    "Thấp (1x) — ở gần",  // sensLow
    "Vừa (3x)",  // sensMedium
    "Cao (5x)",  // sensHigh
    "Rất cao (10x) — ở xa",  // sensVeryHigh
    "OK",  // btnOK
    "Hủy",  // btnCancel
    "Lưu",  // btnSave
    "Áp dụng",  // btnApply
    "Dùng",  // btnUse
    "Đóng",  // btnClose
    "Mặc định hệ thống",  // micSystemDefault
    "🔄 Làm mới",  // micRefresh
    "Kết quả kiểm tra micrô",  // micTestResult
    "Mức RMS: %.6f\nĐộ nhạy đề xuất: %@",  // micTestResultBodyFmt
    "Kiểm tra micrô thất bại",  // micTestFailed
    "Vui lòng kiểm tra micrô của bạn.",  // micTestFailedBody
    "Từ lệnh",  // wakeTitle
    "Nói từ này trước một lệnh thoại, ví dụ “Máy tính, tăng âm lượng”.",  // wakeBody
    "Máy tính",  // wakeDefaultPlaceholder
    "Không thể lưu",  // wakeCantSave
    "Từ lệnh phải có ít nhất 1 ký tự.",  // wakeCantSaveBody
    "Từ điển người dùng",  // dictTitle
    "Các thay thế áp dụng sau khi đọc chính tả. Mỗi dòng một mục:  sai -> đúng",  // dictBody
    "Sao chép",  // menuRecentCopy
    "Tạo quy tắc thay thế…",  // menuRecentMakeRule
    "Tạo quy tắc thay thế",  // dictRuleTitle
    "Nhập cách viết sai và cách viết đúng. Ở ô trên, chỉ giữ lại phần bị sai.",  // dictRuleBody
    "Cách viết sai",  // dictRuleFromPlaceholder
    "Cách viết đúng",  // dictRuleToPlaceholder
    "Quy tắc quá dài hiếm khi khớp. Chỉ giữ lại phần bị sai.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Quá ngắn để đăng ký (từ 2 ký tự)",  // dictVoiceTooShort
    "⚠️ Quá dài để đăng ký",  // dictVoiceTooLong
    "⚠️ Thiếu văn bản thay thế nên chưa đăng ký",  // dictVoiceEmptyTo
    "Từ vựng",  // vocabTitle
    "Từ vựng — tên riêng và thuật ngữ giúp nhận dạng tốt hơn. Mỗi dòng một từ hoặc một tên.",  // vocabHint
    "Thay thế — sửa cách viết sai. Mỗi dòng một mục:  sai -> đúng",  // replHint
    "Quá nhiều từ vựng có thể làm giảm độ chính xác. Nên giữ khoảng 30 từ trở xuống.",  // vocabTooMany
    "# Các từ ứng dụng hay nghe nhầm — mỗi dòng một từ.\n# Dòng bắt đầu bằng # sẽ bị bỏ qua. Ví dụ:\n# Velmora\n# Kubernetes\n# TS. Nguyễn",  // vocabExample
    "# Định dạng:  sai -> đúng   (mỗi dòng một mục)\n# Tự động áp dụng sau khi đọc chính tả. Ví dụ:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Công cụ này không dùng gợi ý từ vựng khi nhận dạng. Các thay thế vẫn được áp dụng.",  // vocabHintUnsupported
    "Phím nhấn để nói",  // pttTitle
    "Nhấn phím bạn muốn. Một phím bổ trợ riêng lẻ (⌘ phải, ⌥ phải, Fn…) hoặc phím bổ trợ+phím (ví dụ ⌥Space).\nKhông chấp nhận một phím thường riêng lẻ (xung đột khi gõ).\n\nHiện tại: %@",  // pttBodyFmt
    "⌨︎ Đang chờ… hãy nhấn một phím",  // pttWaiting
    "Đã chọn: %@",  // pttSelectedFmt
    "Không cho phép một phím thường riêng lẻ — hãy nhấn cùng phím bổ trợ",  // pttPlainKeyBlocked
    "Tổ hợp do hệ thống giữ — hãy nhấn phím khác",  // pttReservedBlocked
    "Mặc định (⌘ phải)",  // pttDefaultRightCmd
    "Cài đặt từ gọi",  // callTitle
    "Nói từ bắt đầu để bắt đầu gõ và từ kết thúc để dừng. Việc gõ cũng dừng sau thời gian im lặng.",  // callBody
    "Từ gọi bắt đầu",  // callStartLabel
    "Dừng sau khi im lặng (giây)",  // callStopTimeoutLabel
    "Đám mây (khóa API của tôi)",  // cloudTitle
    "Khi bật, âm thanh của bạn được gửi tới nhà cung cấp đã chọn (ví dụ OpenAI, Groq). Chi phí API do bạn chịu.\n\nKhóa API chỉ được lưu trong Chuỗi khóa của máy Mac này và không bao giờ được gửi tới Velmora (không có máy chủ nào). Âm thanh đi thẳng tới nhà cung cấp bạn chọn.",  // cloudConsentBody
    "Khóa API",  // cloudKeyLabel
    "Khóa đã lưu được giữ nguyên — nhập khóa mới để thay thế (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL máy chủ (tương thích OpenAI — bắt buộc https, http chỉ cho máy chủ cục bộ)",  // cloudURLLabel
    "Mô hình",  // cloudModelLabel
    "Xóa khóa · Tắt",  // cloudDeleteDisable
    "Hãy kiểm tra URL máy chủ",  // cloudURLInvalidTitle
    "URL không hợp lệ.",  // cloudURLInvalidBody
    "Lưu khóa thất bại",  // cloudKeySaveFailTitle
    "Không thể lưu vào Chuỗi khóa. Vui lòng thử lại.",  // cloudKeySaveFailBody
    "Khóa chứa ký tự điều khiển (như xuống dòng hoặc tab). Chỉ dán chính khóa.",  // cloudKeyControlCharsBody
    "Nhập khóa API",  // cloudKeyNeededTitle
    "Chép lời trên đám mây cần khóa API của nhà cung cấp.",  // cloudKeyNeededBody
    "Định dạng URL không hợp lệ",  // errURLMalformed
    "Chỉ nhập địa chỉ vào URL máy chủ. Hãy đặt khóa vào ô Khóa API.",  // errURLQueryUserinfo
    "Vì lý do bảo mật, chỉ cho phép https (trừ máy chủ cục bộ)",  // errHTTPSOnly
    "Chưa đặt khóa API",  // errNoKey
    "URL máy chủ không hợp lệ",  // errServerURLBad
    "Khóa không hợp lệ",  // errUnauthorized
    "Chép lời trên đám mây thất bại (HTTP %d)",  // errHTTPFmt
    "Phản hồi từ đám mây bị trống",  // errEmptyResponse
    "Tăng âm lượng",  // cmdVolUp
    "Giảm âm lượng",  // cmdVolDown
    "Tắt tiếng",  // cmdMute
    "Đặt âm lượng",  // cmdVolSet
    "Âm lượng %@",  // cmdVolSetArgFmt
    "Tăng độ sáng",  // cmdBrightUp
    "Giảm độ sáng",  // cmdBrightDown
    "Chụp màn hình",  // cmdScreenshot
    "Chụp một vùng màn hình",  // cmdScreenshotRegion
    "Mở Finder",  // cmdFinderOpen
    "Thư mục mới",  // cmdNewFolder
    "Khóa màn hình",  // cmdLockScreen
    "Bật/tắt chế độ tối",  // cmdDarkMode
    "Mở Siri",  // cmdSiri
    "Chạy phím tắt",  // cmdShortcutRun
    "Phím tắt: %@",  // cmdShortcutRunArgFmt
    "Đã đăng ký %@",  // cmdNavRegisterArgFmt
    "Đi tới %@",  // cmdNavGotoArgFmt
    "Mở ứng dụng",  // cmdAppLaunch
    "Mở %@",  // cmdAppLaunchArgFmt
    "Thoát ứng dụng",  // cmdAppQuit
    "Thoát %@",  // cmdAppQuitArgFmt
    "Chuyển ứng dụng",  // cmdAppSwitch
    "Chuyển sang %@",  // cmdAppSwitchArgFmt
    "Lệnh thoại",  // notifCommandTitle
    "Bạn đã gõ sau khi đọc chính tả nên lệnh không được chạy. Nghe được: “%@”",  // commandNotRunFmt
    "Cài đặt…",  // settingsMenuItem
    "Cài đặt Velmora",  // settingsTitle
    "Chung",  // tabGeneral
    "Nhập liệu",  // tabInput
    "Từ vựng & thay thế",  // tabVocab
    "Đám mây",  // tabCloud
    "Trau chuốt AI",  // tabPolish
    "Quyền truy cập",  // tabPermissions
    "Ứng dụng bị loại trừ",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Công cụ nhận dạng, ngôn ngữ, khởi động và cập nhật.",  // settingsDescGeneral
    "Cách Velmora nghe, gõ và dùng micrô của bạn.",  // settingsDescInput
    "Dạy Velmora các tên và thuật ngữ, và sửa những từ nó hay nhầm.",  // settingsDescVocab
    "Quyền Velmora cần để nghe bạn và gõ thay bạn.",  // settingsDescPermissions
    "Chép lời trên máy chủ tương thích OpenAI bằng khóa API của riêng bạn.",  // settingsDescCloud
    "Để một mô hình AI chỉnh gọn văn bản cuối trước khi gõ.",  // settingsDescPolish
    "Các ứng dụng không bao giờ được gõ văn bản đọc chính tả vào.",  // settingsDescExcluded
    "Chuyển tới cửa sổ và tab đã lưu bằng giọng nói.",  // settingsDescNav
    "Nhận dạng",  // settingsGroupRecognition
    "Ứng dụng",  // settingsGroupApp
    "Nghe",  // settingsGroupListening
    "Gõ",  // settingsGroupTyping
    "Micrô",  // settingsGroupMic
    "Ngôn ngữ ứng dụng",  // settingsAppLanguage
    "Theo hệ thống (%@)",  // settingsFollowsSystemFmt
    "Từ lệnh",  // settingsWakeLabel
    "Từ kết thúc",  // settingsStopWord
    "Ghi phím…",  // settingsRecordKey
    "Giới thiệu",  // settingsGroupAbout
    "Phiên bản",  // settingsVersion
    "Giới thiệu về Velmora…",  // settingsAboutButton
    "Lưu dữ liệu giọng nói trên máy",  // settingsVoiceArchive
    "Thời gian im lặng (giây)",  // settingsCallTimeout
    "Xem trước trực tiếp",  // settingsLivePreview
    "Vị trí",  // settingsPreviewPosition
    "Cỡ chữ",  // settingsPreviewFontSize
    "Cuối màn hình",  // previewPosScreenBottom
    "Đầu màn hình",  // previewPosScreenTop
    "Cuối cửa sổ",  // previewPosWindowBottom
    "Dưới con trỏ",  // previewPosCaret
    "Nhỏ",  // previewSizeSmall
    "Vừa",  // previewSizeMedium
    "Lớn",  // previewSizeLarge
    "Rất lớn",  // previewSizeXLarge
    "Trông sẽ như thế này",  // previewSample
    "Xem trước",  // settingsGroupPreview
    "Độ tương phản chữ",  // settingsPreviewContrast
    "Độ mờ của kính",  // settingsPreviewOpacity
    "Viền chữ",  // previewContrastOutline
    "Dải nền",  // previewContrastBand
    "Không",  // previewContrastPlain
    "Trong suốt",  // previewOpacityClear
    "Nhẹ",  // previewOpacityLight
    "Vừa",  // previewOpacityMedium
    "Đậm",  // previewOpacityStrong
    "Màn hình",  // settingsPreviewScreen
    "Màn hình có con trỏ",  // previewScreenAuto
    "Màn hình chính",  // previewScreenPrimary
    "Trạng thái",  // settingsStatus
    "Đang dùng công cụ đám mây",  // settingsCloudActive
    "Không dùng",  // settingsCloudInactive
    "Thiết bị âm thanh",  // settingsAudioAdvanced
    "Thiết bị đầu vào",  // settingsInputDevice
    "Đầu vào dự phòng (nếu thiết bị đầu tiên im lặng)",  // settingsInputFallback
    "Lựa chọn thứ 1",  // micPrimary
    "Lựa chọn thứ 2 (nếu thứ 1 lỗi)",  // micBackup
    "Không có (mặc định hệ thống)",  // micBackupNone
    "Đổi thứ 1 ↔ thứ 2",  // micSwap
    "Đang dùng: %@",  // micInUseFmt
    "Thiết bị đầu ra",  // settingsOutputDevice
    "Chỉ áp dụng cho hiệu ứng âm thanh của Velmora, không áp dụng cho đầu ra hệ thống.",  // settingsOutputDeviceHint
    "Ứng dụng bị loại trừ",  // excludedTitle
    "Khi một trong các ứng dụng này ở phía trước, nội dung đọc chính tả sẽ không được gõ — để lời bạn nói không lọt vào nhầm cửa sổ. Lệnh thoại vẫn hoạt động.",  // excludedHint
    "Thêm ứng dụng…",  // excludedAdd
    "Xóa",  // excludedRemove
    "Chưa thêm ứng dụng nào",  // excludedEmpty
    "Đã tạm dừng đọc chính tả (ứng dụng bị loại trừ)",  // excludedPaused
    "Điều hướng",  // tabNav
    "Nói “đăng ký cửa sổ này là <tên>” để lưu cửa sổ hiện tại, rồi “đi tới <tên>” để quay lại bằng giọng nói. Hoạt động với cửa sổ ứng dụng.",  // navHint
    "Chưa có đích nào được đăng ký",  // navEmpty
    "Xóa",  // navRemove
    "Ứng dụng",  // navKindApp
    "Cửa sổ",  // navKindWindow
    "Tab terminal",  // navKindTab
    "Cửa sổ tmux (tùy chọn)",  // navTmuxPlaceholder
    "Điều hướng cuộc trò chuyện KakaoTalk (thử nghiệm)",  // navKakaoToggle
    "Thử nghiệm: hoạt động có thể thay đổi khi KakaoTalk cập nhật.",  // navKakaoInfo
    "%@ — tiếp tục nói để gõ",  // cmdKakaoOpenArgFmt
    "Sửa…",  // navEditRow
    "Thêm",  // navAddButton
    "Sửa đích",  // navEditTitle
    "Thêm đích",  // navAddTitle
    "Tên",  // navFieldName
    "Loại",  // navFieldKind
    "Ứng dụng",  // navFieldApp
    "Tiêu đề cửa sổ",  // navFieldParamWindow
    "Tiêu đề tab",  // navFieldParamTab
    "Cửa sổ tmux",  // navFieldTmux
    "Nhập thủ công…",  // navManualBundle
    "Bundle ID",  // navManualBundlePlaceholder
    "Chụp lại từ cửa sổ hiện tại",  // navCapture
    "Bấm vào cửa sổ muốn chuyển tới… %d",  // navCaptureCountdownFmt
    "Đã chụp xong",  // navCaptureDone
    "Chụp thất bại",  // navCaptureFail
    "Một đích khác đã có tên “%@”.",  // navNameTakenFmt
    "Dùng trau chuốt AI",  // polishEnable
    "Bản chép lời cuối cùng được gửi bằng khóa API của riêng bạn thẳng tới nhà cung cấp (không qua chúng tôi) và được trau chuốt trước khi gõ. Nếu thất bại, văn bản gốc sẽ được gõ nguyên vẹn. Khóa chỉ được lưu trong Chuỗi khóa.",  // polishConsentBody
    "Tắt khi nhập thời gian thực (văn bản đã được gõ trực tiếp)",  // polishRealtimeNotice
    "Ngữ pháp",  // polishPresetGrammar
    "Định dạng",  // polishPresetFormat
    "Dịch sang tiếng Anh",  // polishPresetTranslate
    "Tùy chỉnh",  // polishPresetCustom
    "Lời nhắc tùy chỉnh",  // polishCustomLabel
    "ví dụ: Viết lại thành email công việc lịch sự",  // polishCustomPlaceholder
    "Đang dùng khóa đám mây của phần chép lời",  // polishKeyFallback
    "Tải danh sách mô hình",  // loadModels
    "Đang tải…",  // loadModelsLoading
    "Không tải được mô hình: %@",  // loadModelsFailFmt
    "Không tìm thấy mô hình nào",  // loadModelsEmpty
    "Đã tải %d mô hình",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Lỗi mạng",  // loadModelsNetwork
    "Một ứng dụng khác đã chuyển lên trước khi bạn đang đọc: phần còn lại nằm trong bảng nhớ tạm.",  // typingTargetChanged
    "Khi bật, âm thanh của bạn được gửi tới nhà cung cấp đã chọn (ví dụ OpenAI, Groq). Chi phí API do bạn chịu.\n\nKhóa API chỉ được lưu trong chùm khóa (Secret Service) của máy tính này và không bao giờ được gửi tới Velmora (không có máy chủ nào). Âm thanh đi thẳng tới nhà cung cấp bạn chọn.",  // cloudConsentBodyLinux
    "Bản chép lời cuối cùng được gửi bằng khóa API của riêng bạn thẳng tới nhà cung cấp (không qua chúng tôi) và được trau chuốt trước khi gõ. Nếu thất bại, văn bản gốc sẽ được gõ nguyên vẹn. Khóa chỉ được lưu trong chùm khóa (Secret Service).",  // polishConsentBodyLinux
    "Không thể lưu vào chùm khóa. Vui lòng thử lại.",  // cloudKeySaveFailBodyLinux
    "Nhấn phím bạn muốn. Một phím bổ trợ riêng lẻ (Super phải, Alt phải, Ctrl phải…) hoặc phím bổ trợ+phím (ví dụ Alt+Space).\nKhông chấp nhận một phím thường riêng lẻ (xung đột khi gõ).\n\nHiện tại: %@",  // pttBodyLinuxFmt
    "Mặc định (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ đã xong. %@",  // agentDoneFmt
    "%@ cần bạn chú ý.",  // agentNeedsInputFmt
    "%@ xin phép: %@. Cho phép không?",  // agentPermAskFmt
    "Đã cho phép.",  // agentPermAllowed
    "Đã từ chối.",  // agentPermDenied
    "Không có câu trả lời rõ ràng. Vui lòng kiểm tra terminal.",  // agentPermNoAnswer
    "Codex đã xong. %@",  // codexDoneFmt
    "Đã gửi tới Codex.",  // codexSent
    "Chưa cài Codex. Hãy cài Codex CLI trước.",  // codexNotFound
    "Tác vụ Codex thất bại.",  // codexFailed
    "Codex nên làm gì?",  // codexEmptyTask
    "Đang chờ câu trả lời bằng giọng nói của bạn",  // agentWaitingTooltip
    "Tác tử",  // tabAgent
    "Nghe báo khi tác tử lập trình làm xong, và trả lời chúng bằng giọng nói.",  // settingsDescAgent
    "Điều khiển tác tử từ xa",  // agentEnable
    "Đọc to các tác vụ đã xong",  // agentAnnounce
    "Cho phép hoặc từ chối bằng giọng nói",  // agentVoicePermission
    "Thời gian chờ trả lời",  // agentPermTimeout
    "Kết nối với Claude Code",  // agentConnectClaude
    "Ngắt kết nối",  // agentDisconnectClaude
    "Đã kết nối",  // agentStatusConnected
    "Chưa kết nối",  // agentStatusNotConnected
    "Không thể cập nhật cài đặt Claude Code: %@",  // agentConnectFailFmt
    "Hook đã được kết nối, nhưng không thể đăng ký công cụ giọng nói (MCP) vì không tìm thấy lệnh claude.",  // agentMcpFailed
    "Lệnh thoại “Codex, …”",  // agentCodexEnable
    "Thư mục Codex",  // agentCodexFolder
    "Chọn…",  // agentChooseFolder
    "Giọng thông báo",  // agentVoice
    "Tự động (giọng tốt nhất)",  // agentVoiceAuto
    "Cao cấp",  // agentVoicePremium
    "Nâng cao",  // agentVoiceEnhanced
    "Giọng chất lượng cao miễn phí: Cài đặt hệ thống > Trợ năng > Nội dung được đọc",  // agentVoiceGetHint
    "Tôi sẽ đọc thông báo của bạn bằng giọng này.",  // agentVoiceSample
    "Câu báo xong",  // agentDonePhrase
    "Câu báo cần chú ý",  // agentNeedsPhrase
    "Mặc định",  // agentPhraseReset
    "{project} tên dự án · {result} kết quả · {request} yêu cầu. Để trống = mặc định.",  // agentPhraseHint
    "Tóm tắt đọc to",  // agentSumStyle
    "Kết luận một dòng",  // agentSumOneLine
    "Kết luận + việc tôi cần làm",  // agentSumActions
    "Hai hoặc ba câu",  // agentSumBrief
    "Tự viết",  // agentSumCustom
    "Hướng dẫn tóm tắt",  // agentSumCustomRow
    "ví dụ: Cho biết kiểm thử có đạt không, rồi bước tiếp theo",  // agentSumCustomPlaceholder
    "Độ dài",  // agentSumLength
    "Ngắn",  // agentSumShort
    "Vừa",  // agentSumNormal
    "Dài",  // agentSumLong
    "Nói tên dự án trước",  // agentSumProjectFirst
    "Hướng dẫn gửi cho phiên",  // agentSumPreview
    "Tìm thấy trên máy Mac này",  // ttsGroupFound
    "Giọng hệ thống",  // ttsGroupSystem
    "Giọng có thể tải về",  // ttsGroupModels
    "Nữ %@",  // ttsFemaleFmt
    "Nam %@",  // ttsMaleFmt
    "chất lượng cao",  // ttsHighQuality
    "đang tải %@",  // ttsDownloadingFmt
    "lỗi",  // ttsFailed
    "sẵn sàng dùng",  // ttsReadyHere
    "Đã tìm thấy máy chủ: %@",  // ttsServerFoundFmt
    "giọng hệ thống cho ngôn ngữ này",  // ttsSystemOnlyLang
    "Nghe thử",  // ttsPreview
    "Tải về (%@)",  // ttsDownloadFmt
    "Xóa (%@)",  // ttsDeleteFmt
    "Hủy",  // ttsCancel
    "Tìm lại",  // ttsRescan
    "Đang tìm",  // ttsScanning
    "Mô hình giọng nói",  // ttsModelRow
    "Tải mô hình giọng nói %@ (%@)?",  // ttsConfirmFmt
    "Mô hình chỉ chạy trên máy Mac này. Thông báo vẫn dùng giọng hệ thống cho đến khi mô hình sẵn sàng.",  // ttsConfirmBody
    "Thẻ trả lời",  // agentAnswerCard
    "Tự động đóng",  // agentAutoClose
    "Tắt",  // agentAutoCloseOff
    "%@ phút",  // agentMinutesFmt
    "Câu trả lời gần đây",  // menuRecentAnswers
    "Sao chép bản gốc",  // cardCopy
    "Thu gọn",  // cardCollapse
    "Mở rộng",  // cardExpand
    "Đóng",  // cardClose
    "Tắt thông báo của thư mục này",  // cardMuteFolder
    "Bật lại thông báo của thư mục này",  // cardUnmuteFolder
    "Không tìm thấy Claude Code (lệnh claude). Hãy cài đặt rồi thử lại.",  // agentClaudeNotFound
    "Thiếu plugin bên trong Velmora. Hãy cài lại Velmora.",  // agentPluginBundleMissing
    "Hãy chuyển Velmora vào thư mục Ứng dụng, mở lại, rồi kết nối.",  // agentMoveToApplications
    "Nói để gửi",  // cardReplySpeak
    "Đang làm việc",  // cardReplyWorking
    "Đang nghỉ",  // cardReplyResting
    "Bấm rồi nói để tiếp tục phiên này",  // cardReplyHint
    "Trả lời từ thẻ",  // agentCardReply
    "Thời gian chờ trả lời",  // agentCardReplyWait
    "Xong",  // cardStateDone
    "Đang nghe",  // cardStateListening
    "Đã gửi",  // cardStateSent
    "Chữ trên thẻ",  // agentCardText
    "Chủ đề thẻ",  // agentCardTheme
    "Tự động",  // cardThemeAuto
    "Sáng",  // cardThemeLight
    "Tối",  // cardThemeDark
    "Xanh terminal",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Hệ thống",  // cardFontSystem
    "Đơn cách (SF Mono)",  // cardFontMono
    "Dòng %@",  // cardLineFmt
    "Độ mờ nền",  // cardOpacity
    "Đặt lại vị trí thẻ",  // cardResetPlacement
    "Nghe khi di chuột qua",  // agentCardHoverListen
    "Đang gửi",  // cardStateSending
    "Thêm",  // cardStateAppend
    "Đang làm việc — sẽ gửi ở bước tiếp theo",  // cardAppendPending
    "Đã chuyển",  // cardAppendDelivered
    "Tin nhắn mới",  // cardNewMessages
    "Không biết terminal của phiên này: câu trả lời quay lại qua hook Stop, và tác tử đọc nó như phản hồi của hook, không phải lời nhắc của bạn.",  // cardReplyHookOnly
    "Đang nghỉ nên không thể nhận lời bạn",  // cardRestingTip
    "Kéo để di chuyển",  // cardGripTip
    "Tin nhắn",  // cardInputPlaceholder
    "Đang nghỉ nên không thể gửi",  // cardRestingCantSend
    "Mẩu trích",  // cardScraps
    "Gỡ tệp đính kèm",  // cardAttachRemove
    "Đã sao chép",  // cardCopied
    "“%@” quá lớn để đính kèm (tối đa 512 MB).",  // cardAttachTooLargeFmt
    "Đưa vào ô tin nhắn",  // cardHighlightToInput
    "Xóa",  // cardHighlightRemove
    "Tệp đính kèm gần đây",  // cardRecentAttachments
    "Chưa có mẩu trích nào — kéo chọn văn bản để lưu một mẩu",  // cardNoScraps
    "Thả để đính kèm",  // cardDropToAttach
    "Thả để thêm vào tin nhắn",  // cardDropToInsert
    "Ghi nhớ mẩu trích",  // agentScrapRemember
    "Xóa tất cả",  // agentScrapClearAll
    "Gõ trong terminal",  // cardSourceTerminal
    "Nói bằng giọng",  // cardSourceVoice
    "Không thể hiển thị câu trả lời này.",  // cardPageLoadFailed
    "Hiện thẻ cho nội dung nhập ở terminal",  // agentTerminalOpensCard
    "Trả lời ngay sau thông báo",  // agentQuickReply
    "Nhận thông báo khi Claude Code làm xong, và tiếp tục công việc bằng giọng nói.",  // agentConnectPromptBody
    "Kết nối",  // agentConnectPromptConnect
    "Để sau",  // agentConnectPromptLater
    "Đã kết nối. Áp dụng cho các phiên Claude Code bạn mở từ bây giờ.",  // agentConnectDone
    "plugin %@",  // agentPluginFmt
    "Đang cập nhật",  // agentStatusUpdating
    "cần phiên mới",  // agentStatusNewSession
    "Không mở được cài đặt",  // settingsLinkFailedTitle
    "Màn hình nền này không có bảng cài đặt micrô. Trong cài đặt âm thanh (hoặc pavucontrol), hãy kiểm tra micrô đã được kết nối, bật và không bị tắt tiếng.",  // settingsLinkMicrophoneHelp
    "Màn hình nền này không có bảng trợ năng. Hãy bật công nghệ hỗ trợ trong cài đặt để Velmora Qor đọc được ô văn bản đang dùng.",  // settingsLinkAccessibilityHelp
    "Màn hình nền này không có bảng cài đặt âm thanh. Hãy chọn thiết bị đầu vào trong cài đặt âm thanh hoặc pavucontrol, rồi chọn nó trong menu Velmora Qor.",  // settingsLinkSoundInputHelp
    "Bạn đang dùng bản mới nhất",  // updateUpToDate
    "Velmora Qor %@ là phiên bản mới nhất.",  // updateUpToDateBodyFmt
    "Đã có Velmora Qor %@",  // updateFoundFmt
    "Bạn đang dùng phiên bản %@. Hãy cài bản mới từ nơi bạn đã tải Velmora Qor.",  // updateFoundBodyFmt
    "Bản dựng này chưa đặt nguồn cập nhật",  // updateNoFeed
    "Bản dựng này không kiểm tra cập nhật. Hãy lấy phiên bản mới từ nơi bạn đã cài Velmora Qor.",  // updateNoFeedBody
    "Kiểm tra cập nhật thất bại",  // updateCheckFailed
    "Bỏ qua phiên bản này",  // updateSkipVersion
    "Nhắc tôi sau",  // updateRemindLater
    "%@ không thực hiện được",  // cmdFailedFmt
    "Bản dựng này không tải được mô hình giọng nói. Nút tìm kiếm sẽ tìm mô hình đã có trên máy tính này.",  // ttsNoDownloadNote
    "Không thể tải mô hình giọng nói %@ trong bản dựng này.",  // ttsNoDownloadFmt
    "Công cụ chưa sẵn sàng: %@",  // statusEngineNotReadyFmt
    "Không có dịch vụ chùm khóa nào đang chạy, nên khóa API chỉ được giữ trong bộ nhớ cho lần chạy này. Hãy nhập lại sau khi khởi động lại.",  // keysMemoryOnly
    "Khóa API không được lưu",  // keysMemoryOnlyTitle
    "Đã tải 1 mô hình",  // loadModelsDoneOne
    "Phím nhấn để nói: %@",  // pttKeyLabelFmt
    "Nhấn để nói cần một môi trường máy tính có phím tắt toàn cục.",  // pttNeedsGlobalShortcuts
    "%@ phải",  // keyRightFmt
    "%@ trái",  // keyLeftFmt
    "Bản dựng này không có bộ nhận dạng giọng nói trên máy (Whisper, Qwen3-ASR). Hãy chọn công cụ đám mây.",  // engineNoOnDeviceRuntime
    "Giọng hệ thống đến từ espeak-ng. Bản dựng này không có giọng chất lượng cao hơn để thêm.",  // agentVoiceGetHintLinux
    "Tìm thấy trên máy tính này",  // ttsGroupFoundLinux
    "Mô hình chỉ chạy trên máy tính này. Thông báo vẫn dùng giọng hệ thống cho đến khi mô hình sẵn sàng.",  // ttsConfirmBodyLinux
    "Mở trình duyệt web",  // cmdOpenBrowserLinux
    "Mở trình soạn thảo văn bản",  // cmdOpenTextEditorLinux
    "Micro bị ngắt khi bạn đang nói — vui lòng nói lại.",  // takeLostMicInterrupted
    "Không kết nối được máy chủ đám mây (%@)",  // errCloudUnreachableFmt
    "Máy chủ chuyển hướng tới %@, điều này không được phép",  // errCloudRedirectRefusedFmt
    "Mất bản đọc chính tả: %@",  // statusTakeFailedFmt
    "Không thể chép lại một bản đọc chính tả",  // takeFailedTitle
    "Đọc chính tả cần một máy chủ chép lời",  // firstStartCloudTitle
    "Bản dựng này không có bộ nhận dạng trên thiết bị: nó chép lời trên máy chủ tương thích OpenAI (bất kỳ máy chủ nào, kể cả máy chủ cục bộ). Nhập địa chỉ máy chủ và khóa API trong Cài đặt → Đám mây.",  // firstStartCloudBody
    "Mở cài đặt đám mây",  // btnOpenCloudSettings
    "Để sau",  // btnNotNow
    "Máy chủ trả về một trang web, không phải bản chép lời",  // errCloudWebPage
    "Máy chủ đám mây đã đóng kết nối mà không trả lời",  // errCloudConnectionClosed
    "⚠️ Màn hình nền không cho phép gõ (đọc lại hoặc bấm vào đây, rồi cho phép khi màn hình nền hỏi)",  // warnTypingConsent
    "Đang tải %@: %@ / %@",  // whisperDownloadingFmt
    "Không có mô hình Whisper: không kết nối được kho mô hình và chưa lưu mô hình nào. Hãy chép %@ vào một thư mục mới trong %@, rồi chọn lại Whisper.",  // whisperNoModelFmt
    "Bộ xử lý này thiếu AVX2 mà bộ nhận dạng trên máy cần. Hãy chọn công cụ đám mây.",  // whisperCpuUnsupported
    "Mô hình Whisper: %@",  // whisperDownloadFailedFmt
    "Đọc chính tả chạy trên máy tính này",  // firstStartWhisperTitle
    "Mô hình Whisper %@ (%@) đang được tải một lần từ kho mô hình vào %@. Đọc chính tả bắt đầu ngay khi mô hình được nạp; menu hiển thị tiến trình. Để chép lời trên máy chủ, hãy chọn Đám mây trong mục Công cụ.",  // firstStartWhisperBodyFmt
    "Nhiều từ hơn mức có thể nói trong thời gian đó",  // takeDroppedSpeechRate
});

}  // namespace qor

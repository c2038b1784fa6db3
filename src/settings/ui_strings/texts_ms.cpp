// Malay interface texts ("ms"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_ms = uiTextsOfEveryKey({
    "Enjin",  // menuEngine
    "Bahasa",  // menuLanguage
    "Mikrofon",  // menuMicSelect
    "Kepekaan Mikrofon",  // menuMicSensitivity
    "Uji Mikrofon",  // menuMicTest
    "Output Sistem",  // menuSystemOutput
    "Kelajuan Respons",  // menuResponseSpeed
    "Enter Automatik",  // menuAutoEnter
    "Kaedah Input",  // menuInputMode
    "Pencetus Input",  // menuInputTrigger
    "Tetapan Kata Panggilan…",  // menuCallwordSettings
    "Kamus Pengguna…",  // menuUserDictionary
    "Perbendaharaan Kata…",  // menuVocab
    "Buka semasa Log Masuk",  // menuLaunchAtLogin
    "Frasa Terkini",  // menuRecentPhrases
    "Semak Kemas Kini…",  // menuCheckUpdates
    "Keluar",  // menuQuit
    "(tiada)",  // menuNone
    "Makmal",  // menuLabs
    "Ciri percubaan — boleh berubah tanpa notis",  // menuLabsNotice
    "Kelajuan Masa Nyata",  // menuSpeedPreset
    "Stabil (lalai)",  // rtSpeedStable
    "Pantas",  // rtSpeedFast
    "Terpantas (lebih panas/guna bateri)",  // rtSpeedMax
    "⬆️ Versi baharu %@ — Kemas Kini Sekarang",  // updateAvailableFmt
    "Kekunci Tekan-untuk-Cakap: %@…",  // menuButtonKeyFmt
    "Kata Arahan: %@",  // menuWakeWordFmt
    "Sekali Gus (lalai)",  // inputBatch
    "Masa nyata (beta)",  // inputRealtimeBeta
    "Sentiasa Hidup",  // triggerAlways
    "Tekan-untuk-Cakap",  // triggerButton
    "Kata Panggilan",  // triggerCallword
    "Pantas (1 saat) — tangkas",  // speedFast
    "Sederhana (2 saat)",  // speedMedium
    "Perlahan (3 saat) — pertuturan santai",  // speedSlow
    "Mati",  // enterOff
    "Serta-merta",  // enterImmediate
    "%@ saat",  // secondsFmt
    "Enter Automatik dalam “%@”",  // enterAppFmt
    "Tersuai…",  // enterCustom
    "Tersuai… (%@)",  // enterCustomFmt
    "Lengah Enter Automatik Tersuai",  // enterCustomTitle
    "Masukkan lengah antara 0.0 dan 10.0 saat (perpuluhan dibenarkan, cth. 1.5).",  // enterCustomBody
    "Masukkan nombor antara 0.0 dan 10.0 saat.",  // errEnterRange
    "Memuatkan model…",  // statusLoading
    "Melahu",  // statusIdle
    "Mendengar…",  // statusListening
    "Memproses…",  // statusProcessing
    "⏳ Memuatkan model %d%%…",  // statusLoadingPctFmt
    "Sesi input aktif (kata panggilan)",  // statusSessionActive
    "🎧 Menukar mikrofon…",  // statusDeviceSwitching
    "⏳ Mengejar ketinggalan…",  // statusCatchingUp
    "⚠️ Kebenaran mikrofon diperlukan",  // warnMicPermission
    "⚠️ Kebenaran Kebolehcapaian diperlukan (klik untuk membuka Tetapan)",  // warnAccessibility
    "⚠️ Mikrofon senyap — semak peranti input",  // warnSilence
    "⚠️ Sambungan mikrofon gagal",  // warnAudioFailure
    "⚠️ Mikrofon yang dipin senyap → menggunakan %@",  // warnPinnedFallbackFmt
    "Mari sediakan kebenaran",  // permTitle
    "Lihat cara privasi anda dilindungi",  // permPrivacyLink
    "Mikrofon",  // permMicTitle
    "Diperlukan untuk mendengar suara anda dan menukarnya kepada teks.",  // permMicDesc
    "Kebolehcapaian",  // permAxTitle
    "Diperlukan untuk menaip teks yang ditranskripsi ke dalam mana-mana apl.",  // permAxDesc
    "Dibenarkan",  // permAllowed
    "Benarkan",  // permAllow
    "Teruskan",  // permContinue
    "Kebenaran…",  // permMenuItem
    "Bahasa ini lebih tepat dengan enjin Whisper",  // engineHintTitle
    "Bagi bahasa ini, enjin Whisper biasanya mengecam pertuturan dengan lebih tepat berbanding Qwen3. Anda boleh bertukar semula pada bila-bila masa.",  // engineHintBody
    "Tukar kepada Whisper",  // engineHintSwitch
    "Kekalkan Qwen3",  // engineHintKeep
    "Auto",  // sensAuto
    "Rendah (1x) — dari dekat",  // sensLow
    "Sederhana (3x)",  // sensMedium
    "Tinggi (5x)",  // sensHigh
    "Sangat Tinggi (10x) — dari jauh",  // sensVeryHigh
    "OK",  // btnOK
    "Batal",  // btnCancel
    "Simpan",  // btnSave
    "Guna Pakai",  // btnApply
    "Guna",  // btnUse
    "Tutup",  // btnClose
    "Lalai Sistem",  // micSystemDefault
    "🔄 Muat Semula",  // micRefresh
    "Keputusan Ujian Mikrofon",  // micTestResult
    "Aras RMS: %.6f\nKepekaan disyorkan: %@",  // micTestResultBodyFmt
    "Ujian Mikrofon Gagal",  // micTestFailed
    "Sila semak mikrofon anda.",  // micTestFailedBody
    "Kata Arahan",  // wakeTitle
    "Sebut perkataan ini sebelum arahan suara, cth. “Komputer, kuatkan bunyi”.",  // wakeBody
    "Komputer",  // wakeDefaultPlaceholder
    "Tidak Dapat Simpan",  // wakeCantSave
    "Kata arahan mesti sekurang-kurangnya 1 aksara.",  // wakeCantSaveBody
    "Kamus Pengguna",  // dictTitle
    "Penggantian yang digunakan selepas imlak. Satu sebaris:  salah -> betul",  // dictBody
    "Salin",  // menuRecentCopy
    "Cipta Peraturan Penggantian…",  // menuRecentMakeRule
    "Cipta Peraturan Penggantian",  // dictRuleTitle
    "Masukkan ejaan yang salah dan yang betul. Dalam medan atas, kekalkan hanya bahagian yang salah.",  // dictRuleBody
    "Ejaan salah",  // dictRuleFromPlaceholder
    "Ejaan betul",  // dictRuleToPlaceholder
    "Peraturan yang terlalu panjang jarang sepadan. Kekalkan hanya bahagian yang salah.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Terlalu pendek untuk didaftarkan (2+ aksara)",  // dictVoiceTooShort
    "⚠️ Terlalu panjang untuk didaftarkan",  // dictVoiceTooLong
    "⚠️ Tiada teks pengganti, tidak didaftarkan",  // dictVoiceEmptyTo
    "Perbendaharaan Kata",  // vocabTitle
    "Perbendaharaan kata — kata nama khas dan istilah untuk membantu pengecaman. Satu perkataan atau nama sebaris.",  // vocabHint
    "Penggantian — betulkan ejaan yang salah. Satu sebaris:  salah -> betul",  // replHint
    "Terlalu banyak perkataan boleh mengurangkan ketepatan. Hadkan kepada kira-kira 30 atau kurang.",  // vocabTooMany
    "# Perkataan yang sering tersalah dengar oleh apl — satu sebaris.\n# Baris yang bermula dengan # diabaikan. Contoh:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Format:  salah -> betul   (satu sebaris)\n# Digunakan secara automatik selepas imlak. Contoh:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Enjin ini tidak menggunakan petunjuk perbendaharaan kata untuk pengecaman. Penggantian masih digunakan.",  // vocabHintUnsupported
    "Kekunci Tekan-untuk-Cakap",  // pttTitle
    "Tekan kekunci yang anda mahu. Kekunci pengubah sahaja (⌘ kanan, ⌥ kanan, Fn…) atau pengubah+kekunci (cth. ⌥Space).\nKekunci biasa sahaja tidak diterima (bercanggah dengan menaip).\n\nSemasa: %@",  // pttBodyFmt
    "⌨︎ Menunggu… tekan satu kekunci",  // pttWaiting
    "Dipilih: %@",  // pttSelectedFmt
    "Kekunci biasa sahaja tidak dibenarkan — tekan bersama pengubah",  // pttPlainKeyBlocked
    "Gabungan dikhaskan oleh sistem — tekan kekunci lain",  // pttReservedBlocked
    "Lalai (⌘ kanan)",  // pttDefaultRightCmd
    "Tetapan Kata Panggilan",  // callTitle
    "Sebut kata mula untuk mula menaip dan kata henti untuk selesai. Menaip juga berhenti selepas tempoh senyap tamat.",  // callBody
    "Kata panggilan mula",  // callStartLabel
    "Henti selepas senyap (saat)",  // callStopTimeoutLabel
    "Awan (Kunci API Saya)",  // cloudTitle
    "Jika dihidupkan, audio anda dihantar kepada pembekal yang dipilih (cth. OpenAI, Groq). Kos API ditanggung oleh anda.\n\nKunci API anda hanya disimpan dalam Keychain Mac ini dan tidak pernah dihantar kepada Velmora (tiada pelayan). Audio terus ke pembekal yang anda pilih.",  // cloudConsentBody
    "Kunci API",  // cloudKeyLabel
    "Kunci yang disimpan dikekalkan — taip kunci baharu untuk menggantikannya (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL Pelayan (serasi OpenAI — https diperlukan, http hanya untuk pelayan setempat)",  // cloudURLLabel
    "Model",  // cloudModelLabel
    "Padam Kunci · Matikan",  // cloudDeleteDisable
    "Semak URL Pelayan",  // cloudURLInvalidTitle
    "URL tidak sah.",  // cloudURLInvalidBody
    "Gagal Menyimpan Kunci",  // cloudKeySaveFailTitle
    "Tidak dapat menyimpan ke Keychain. Sila cuba lagi.",  // cloudKeySaveFailBody
    "Kunci mengandungi aksara kawalan (seperti baris baharu atau tab). Tampal kunci sahaja.",  // cloudKeyControlCharsBody
    "Masukkan Kunci API",  // cloudKeyNeededTitle
    "Transkripsi awan memerlukan kunci API pembekal.",  // cloudKeyNeededBody
    "Format URL tidak sah",  // errURLMalformed
    "Masukkan hanya alamat dalam URL Pelayan. Letakkan kunci dalam medan Kunci API.",  // errURLQueryUserinfo
    "Demi keselamatan, hanya https dibenarkan (kecuali pelayan setempat)",  // errHTTPSOnly
    "Tiada kunci API ditetapkan",  // errNoKey
    "URL pelayan tidak sah",  // errServerURLBad
    "Kunci tidak sah",  // errUnauthorized
    "Transkripsi awan gagal (HTTP %d)",  // errHTTPFmt
    "Respons awan kosong",  // errEmptyResponse
    "Kuatkan Bunyi",  // cmdVolUp
    "Perlahankan Bunyi",  // cmdVolDown
    "Senyapkan",  // cmdMute
    "Tetapkan Kelantangan",  // cmdVolSet
    "Kelantangan %@",  // cmdVolSetArgFmt
    "Naikkan Kecerahan",  // cmdBrightUp
    "Turunkan Kecerahan",  // cmdBrightDown
    "Tangkapan Skrin",  // cmdScreenshot
    "Tangkapan Skrin Kawasan",  // cmdScreenshotRegion
    "Buka Finder",  // cmdFinderOpen
    "Folder Baharu",  // cmdNewFolder
    "Kunci Skrin",  // cmdLockScreen
    "Togol Mod Gelap",  // cmdDarkMode
    "Buka Siri",  // cmdSiri
    "Jalankan Pintasan",  // cmdShortcutRun
    "Pintasan: %@",  // cmdShortcutRunArgFmt
    "%@ didaftarkan",  // cmdNavRegisterArgFmt
    "Pergi ke %@",  // cmdNavGotoArgFmt
    "Buka Apl",  // cmdAppLaunch
    "Buka %@",  // cmdAppLaunchArgFmt
    "Keluar Apl",  // cmdAppQuit
    "Keluar %@",  // cmdAppQuitArgFmt
    "Tukar Apl",  // cmdAppSwitch
    "Tukar ke %@",  // cmdAppSwitchArgFmt
    "Arahan Suara",  // notifCommandTitle
    "Anda menaip selepas mengimlak, jadi arahan tidak dijalankan. Didengar: “%@”",  // commandNotRunFmt
    "Tetapan…",  // settingsMenuItem
    "Tetapan Velmora",  // settingsTitle
    "Umum",  // tabGeneral
    "Input",  // tabInput
    "Perbendaharaan Kata & Penggantian",  // tabVocab
    "Awan",  // tabCloud
    "Penggilapan AI",  // tabPolish
    "Kebenaran",  // tabPermissions
    "Apl Dikecualikan",  // tabExcluded
    "[Makmal] %@",  // labsTabPrefixFmt
    "Enjin, bahasa, permulaan dan kemas kini.",  // settingsDescGeneral
    "Cara Velmora mendengar, menaip dan menggunakan mikrofon anda.",  // settingsDescInput
    "Ajar Velmora nama dan istilah, dan betulkan perkataan yang sering disalah tafsir.",  // settingsDescVocab
    "Akses yang Velmora perlukan untuk mendengar anda dan menaip untuk anda.",  // settingsDescPermissions
    "Transkripsi pada pelayan yang serasi OpenAI dengan kunci API anda sendiri.",  // settingsDescCloud
    "Biarkan model AI mengemaskan teks akhir sebelum ditaip.",  // settingsDescPolish
    "Apl yang teks imlaknya tidak akan ditaip.",  // settingsDescExcluded
    "Lompat ke tetingkap dan tab yang disimpan dengan suara.",  // settingsDescNav
    "Pengecaman",  // settingsGroupRecognition
    "Apl",  // settingsGroupApp
    "Mendengar",  // settingsGroupListening
    "Menaip",  // settingsGroupTyping
    "Mikrofon",  // settingsGroupMic
    "Bahasa Apl",  // settingsAppLanguage
    "Mengikut sistem (%@)",  // settingsFollowsSystemFmt
    "Kata Arahan",  // settingsWakeLabel
    "Kata Henti",  // settingsStopWord
    "Rakam Kekunci…",  // settingsRecordKey
    "Perihal",  // settingsGroupAbout
    "Versi",  // settingsVersion
    "Perihal Velmora…",  // settingsAboutButton
    "Simpan Data Suara Secara Setempat",  // settingsVoiceArchive
    "Tempoh Senyap (saat)",  // settingsCallTimeout
    "Pratonton Langsung",  // settingsLivePreview
    "Kedudukan",  // settingsPreviewPosition
    "Saiz Teks",  // settingsPreviewFontSize
    "Bawah Skrin",  // previewPosScreenBottom
    "Atas Skrin",  // previewPosScreenTop
    "Bawah Tetingkap",  // previewPosWindowBottom
    "Di Bawah Kursor",  // previewPosCaret
    "Kecil",  // previewSizeSmall
    "Sederhana",  // previewSizeMedium
    "Besar",  // previewSizeLarge
    "Sangat Besar",  // previewSizeXLarge
    "Beginilah rupanya",  // previewSample
    "Pratonton",  // settingsGroupPreview
    "Kontras Teks",  // settingsPreviewContrast
    "Kelegapan Kaca",  // settingsPreviewOpacity
    "Garis Luar",  // previewContrastOutline
    "Jalur",  // previewContrastBand
    "Tiada",  // previewContrastPlain
    "Jernih",  // previewOpacityClear
    "Ringan",  // previewOpacityLight
    "Sederhana",  // previewOpacityMedium
    "Kuat",  // previewOpacityStrong
    "Paparan",  // settingsPreviewScreen
    "Skrin dengan Penuding",  // previewScreenAuto
    "Paparan Utama",  // previewScreenPrimary
    "Status",  // settingsStatus
    "Enjin awan sedang digunakan",  // settingsCloudActive
    "Tidak digunakan",  // settingsCloudInactive
    "Peranti Audio",  // settingsAudioAdvanced
    "Peranti Input",  // settingsInputDevice
    "Input Sandaran (jika yang pertama senyap)",  // settingsInputFallback
    "Pilihan pertama",  // micPrimary
    "Pilihan kedua (jika pertama gagal)",  // micBackup
    "Tiada (lalai sistem)",  // micBackupNone
    "Tukar pertama ↔ kedua",  // micSwap
    "Sedang digunakan: %@",  // micInUseFmt
    "Peranti Output",  // settingsOutputDevice
    "Hanya untuk kesan bunyi Velmora, bukan output sistem.",  // settingsOutputDeviceHint
    "Apl dikecualikan",  // excludedTitle
    "Apabila salah satu apl ini berada di hadapan, imlak tidak ditaip — ini menghalang pertuturan anda masuk ke tetingkap yang salah. Arahan suara masih berfungsi.",  // excludedHint
    "Tambah apl…",  // excludedAdd
    "Alih Keluar",  // excludedRemove
    "Tiada apl ditambah",  // excludedEmpty
    "Imlak dijeda (apl dikecualikan)",  // excludedPaused
    "Navigasi",  // tabNav
    "Sebut “daftar tetingkap ini sebagai <nama>” untuk menyimpan tetingkap semasa, kemudian “pergi ke <nama>” untuk kembali kepadanya dengan suara. Berfungsi dengan tetingkap apl.",  // navHint
    "Belum ada sasaran didaftarkan",  // navEmpty
    "Alih Keluar",  // navRemove
    "Apl",  // navKindApp
    "Tetingkap",  // navKindWindow
    "Tab terminal",  // navKindTab
    "Tetingkap tmux (pilihan)",  // navTmuxPlaceholder
    "Navigasi sembang KakaoTalk (percubaan)",  // navKakaoToggle
    "Percubaan: tingkah laku mungkin berubah dengan kemas kini KakaoTalk.",  // navKakaoInfo
    "%@ — teruskan bercakap untuk menaip",  // cmdKakaoOpenArgFmt
    "Edit…",  // navEditRow
    "Tambah",  // navAddButton
    "Edit sasaran",  // navEditTitle
    "Tambah sasaran",  // navAddTitle
    "Nama",  // navFieldName
    "Jenis",  // navFieldKind
    "Apl",  // navFieldApp
    "Tajuk tetingkap",  // navFieldParamWindow
    "Tajuk tab",  // navFieldParamTab
    "Tetingkap tmux",  // navFieldTmux
    "Masukkan secara manual…",  // navManualBundle
    "ID Bundle",  // navManualBundlePlaceholder
    "Tangkap semula dari tetingkap semasa",  // navCapture
    "Klik tetingkap yang hendak dituju… %d",  // navCaptureCountdownFmt
    "Tangkapan selesai",  // navCaptureDone
    "Tangkapan gagal",  // navCaptureFail
    "Sasaran lain sudah bernama “%@”.",  // navNameTakenFmt
    "Guna Penggilapan AI",  // polishEnable
    "Transkrip akhir dihantar dengan kunci API anda sendiri terus kepada pembekal (tidak melalui kami) dan digilap sebelum ditaip. Jika gagal, teks asal ditaip seperti sedia ada. Kunci hanya disimpan dalam Keychain.",  // polishConsentBody
    "Mati semasa input masa nyata (sudah ditaip secara langsung)",  // polishRealtimeNotice
    "Tatabahasa",  // polishPresetGrammar
    "Format",  // polishPresetFormat
    "Terjemah ke bahasa Inggeris",  // polishPresetTranslate
    "Tersuai",  // polishPresetCustom
    "Prompt Tersuai",  // polishCustomLabel
    "cth. Tulis semula sebagai e-mel perniagaan yang sopan",  // polishCustomPlaceholder
    "Menggunakan kunci awan transkripsi",  // polishKeyFallback
    "Muatkan Model",  // loadModels
    "Memuatkan…",  // loadModelsLoading
    "Gagal memuatkan model: %@",  // loadModelsFailFmt
    "Tiada model ditemui",  // loadModelsEmpty
    "%d model dimuatkan",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Ralat rangkaian",  // loadModelsNetwork
    "Apl lain muncul di hadapan semasa anda mengimlak: bakinya ada dalam papan keratan.",  // typingTargetChanged
    "Jika dihidupkan, audio anda dihantar kepada pembekal yang dipilih (cth. OpenAI, Groq). Kos API ditanggung oleh anda.\n\nKunci API anda hanya disimpan dalam rantai kunci (Secret Service) komputer ini dan tidak pernah dihantar kepada Velmora (tiada pelayan). Audio terus ke pembekal yang anda pilih.",  // cloudConsentBodyLinux
    "Transkrip akhir dihantar dengan kunci API anda sendiri terus kepada pembekal (tidak melalui kami) dan digilap sebelum ditaip. Jika gagal, teks asal ditaip seperti sedia ada. Kunci hanya disimpan dalam rantai kunci (Secret Service).",  // polishConsentBodyLinux
    "Tidak dapat menyimpan ke rantai kunci. Sila cuba lagi.",  // cloudKeySaveFailBodyLinux
    "Tekan kekunci yang anda mahu. Kekunci pengubah sahaja (Super kanan, Alt kanan, Ctrl kanan…) atau pengubah+kekunci (cth. Alt+Space).\nKekunci biasa sahaja tidak diterima (bercanggah dengan menaip).\n\nSemasa: %@",  // pttBodyLinuxFmt
    "Lalai (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ sudah selesai. %@",  // agentDoneFmt
    "%@ memerlukan perhatian anda.",  // agentNeedsInputFmt
    "%@ meminta kebenaran: %@. Benarkan?",  // agentPermAskFmt
    "Dibenarkan.",  // agentPermAllowed
    "Ditolak.",  // agentPermDenied
    "Tiada jawapan yang jelas. Sila semak terminal.",  // agentPermNoAnswer
    "Codex sudah selesai. %@",  // codexDoneFmt
    "Dihantar kepada Codex.",  // codexSent
    "Codex tidak dipasang. Pasang Codex CLI terlebih dahulu.",  // codexNotFound
    "Tugasan Codex gagal.",  // codexFailed
    "Apakah yang patut Codex lakukan?",  // codexEmptyTask
    "Menunggu jawapan lisan anda",  // agentWaitingTooltip
    "Ejen",  // tabAgent
    "Dengar apabila ejen pengekodan selesai, dan jawab mereka dengan suara.",  // settingsDescAgent
    "Alat kawalan jauh ejen",  // agentEnable
    "Bacakan tugasan yang selesai",  // agentAnnounce
    "Benarkan atau tolak dengan suara",  // agentVoicePermission
    "Masa menunggu jawapan",  // agentPermTimeout
    "Sambung ke Claude Code",  // agentConnectClaude
    "Putuskan sambungan",  // agentDisconnectClaude
    "Disambungkan",  // agentStatusConnected
    "Tidak disambungkan",  // agentStatusNotConnected
    "Tidak dapat mengemas kini tetapan Claude Code: %@",  // agentConnectFailFmt
    "Hook telah disambungkan, tetapi alat suara (MCP) tidak dapat didaftarkan kerana arahan claude tidak ditemui.",  // agentMcpFailed
    "Arahan suara “Codex, …”",  // agentCodexEnable
    "Folder Codex",  // agentCodexFolder
    "Pilih…",  // agentChooseFolder
    "Suara notis",  // agentVoice
    "Automatik (suara terbaik)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Dipertingkat",  // agentVoiceEnhanced
    "Suara berkualiti tinggi percuma: Tetapan Sistem > Kebolehcapaian > Kandungan Dituturkan",  // agentVoiceGetHint
    "Saya akan membacakan notis anda dengan suara ini.",  // agentVoiceSample
    "Frasa selesai",  // agentDonePhrase
    "Frasa perhatian",  // agentNeedsPhrase
    "Lalai",  // agentPhraseReset
    "{project} nama projek · {result} hasil · {request} permintaan. Kosong = lalai.",  // agentPhraseHint
    "Ringkasan lisan",  // agentSumStyle
    "Kesimpulan satu baris",  // agentSumOneLine
    "Kesimpulan + tugasan saya",  // agentSumActions
    "Dua atau tiga ayat",  // agentSumBrief
    "Tulis sendiri",  // agentSumCustom
    "Arahan ringkasan",  // agentSumCustomRow
    "cth. Nyatakan sama ada ujian lulus, kemudian langkah seterusnya",  // agentSumCustomPlaceholder
    "Panjang",  // agentSumLength
    "Pendek",  // agentSumShort
    "Sederhana",  // agentSumNormal
    "Panjang",  // agentSumLong
    "Sebut nama projek dahulu",  // agentSumProjectFirst
    "Arahan kepada sesi",  // agentSumPreview
    "Ditemui pada Mac ini",  // ttsGroupFound
    "Suara sistem",  // ttsGroupSystem
    "Suara yang boleh dimuat turun",  // ttsGroupModels
    "Wanita %@",  // ttsFemaleFmt
    "Lelaki %@",  // ttsMaleFmt
    "kualiti tinggi",  // ttsHighQuality
    "memuat turun %@",  // ttsDownloadingFmt
    "ralat",  // ttsFailed
    "sedia digunakan",  // ttsReadyHere
    "Pelayan ditemui: %@",  // ttsServerFoundFmt
    "suara sistem untuk bahasa ini",  // ttsSystemOnlyLang
    "Dengar",  // ttsPreview
    "Muat turun (%@)",  // ttsDownloadFmt
    "Padam (%@)",  // ttsDeleteFmt
    "Batal",  // ttsCancel
    "Cari semula",  // ttsRescan
    "Mencari",  // ttsScanning
    "Model suara",  // ttsModelRow
    "Muat turun model suara %@ (%@)?",  // ttsConfirmFmt
    "Ia berjalan pada Mac ini sahaja. Notis kekal menggunakan suara sistem sehingga ia sedia.",  // ttsConfirmBody
    "Kad jawapan",  // agentAnswerCard
    "Tutup automatik",  // agentAutoClose
    "Mati",  // agentAutoCloseOff
    "%@ min",  // agentMinutesFmt
    "Jawapan Terkini",  // menuRecentAnswers
    "Salin asal",  // cardCopy
    "Kuncupkan",  // cardCollapse
    "Kembangkan",  // cardExpand
    "Tutup",  // cardClose
    "Senyapkan amaran folder ini",  // cardMuteFolder
    "Hidupkan semula amaran folder ini",  // cardUnmuteFolder
    "Claude Code (arahan claude) tidak ditemui. Pasangnya, kemudian cuba lagi.",  // agentClaudeNotFound
    "Plugin di dalam Velmora tiada. Pasang semula Velmora.",  // agentPluginBundleMissing
    "Alihkan Velmora ke folder Aplikasi, buka semula, kemudian sambung.",  // agentMoveToApplications
    "Cakap untuk menghantar",  // cardReplySpeak
    "Sedang bekerja",  // cardReplyWorking
    "Berehat",  // cardReplyResting
    "Klik, kemudian cakap untuk meneruskan sesi ini",  // cardReplyHint
    "Balas daripada kad",  // agentCardReply
    "Masa menunggu balasan",  // agentCardReplyWait
    "Selesai",  // cardStateDone
    "Mendengar",  // cardStateListening
    "Dihantar",  // cardStateSent
    "Teks kad",  // agentCardText
    "Tema kad",  // agentCardTheme
    "Auto",  // cardThemeAuto
    "Cerah",  // cardThemeLight
    "Gelap",  // cardThemeDark
    "Hijau terminal",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Sistem",  // cardFontSystem
    "Monospace (SF Mono)",  // cardFontMono
    "Baris %@",  // cardLineFmt
    "Kelegapan latar",  // cardOpacity
    "Tetapkan semula kedudukan kad",  // cardResetPlacement
    "Dengar apabila dilayang",  // agentCardHoverListen
    "Menghantar",  // cardStateSending
    "Tambah",  // cardStateAppend
    "Sedang bekerja — dihantar pada langkah seterusnya",  // cardAppendPending
    "Disampaikan",  // cardAppendDelivered
    "Mesej baharu",  // cardNewMessages
    "Terminal sesi ini tidak diketahui: balasan kembali melalui hook Stop, dan ejen membacanya sebagai maklum balas hook, bukan sebagai gesaan anda.",  // cardReplyHookOnly
    "Sedang berehat, jadi ia tidak dapat menerima kata-kata anda",  // cardRestingTip
    "Seret untuk mengalihkan",  // cardGripTip
    "Mesej",  // cardInputPlaceholder
    "Sedang berehat, jadi ia tidak dapat menghantar",  // cardRestingCantSend
    "Keratan",  // cardScraps
    "Alih keluar lampiran",  // cardAttachRemove
    "Disalin",  // cardCopied
    "“%@” terlalu besar untuk dilampirkan (maks. 512 MB).",  // cardAttachTooLargeFmt
    "Letak dalam kotak mesej",  // cardHighlightToInput
    "Alih Keluar",  // cardHighlightRemove
    "Lampiran terkini",  // cardRecentAttachments
    "Belum ada keratan — seret pada teks untuk menyimpannya",  // cardNoScraps
    "Lepaskan untuk melampirkan",  // cardDropToAttach
    "Lepaskan untuk menambah ke mesej",  // cardDropToInsert
    "Ingat keratan",  // agentScrapRemember
    "Kosongkan semua",  // agentScrapClearAll
    "Ditaip dalam terminal",  // cardSourceTerminal
    "Dituturkan",  // cardSourceVoice
    "Jawapan ini tidak dapat dipaparkan.",  // cardPageLoadFailed
    "Tunjukkan kad untuk input terminal",  // agentTerminalOpensCard
    "Balas sejurus selepas amaran",  // agentQuickReply
    "Dapatkan makluman apabila Claude Code selesai, dan teruskannya dengan suara.",  // agentConnectPromptBody
    "Sambung",  // agentConnectPromptConnect
    "Kemudian",  // agentConnectPromptLater
    "Disambungkan. Terpakai pada sesi Claude Code yang anda buka mulai sekarang.",  // agentConnectDone
    "plugin %@",  // agentPluginFmt
    "Mengemas kini",  // agentStatusUpdating
    "sesi baharu diperlukan",  // agentStatusNewSession
    "Tetapan tidak dapat dibuka",  // settingsLinkFailedTitle
    "Desktop ini tiada panel tetapan mikrofon. Dalam tetapan bunyi (atau pavucontrol), pastikan mikrofon disambung, dihidupkan dan tidak dibisukan.",  // settingsLinkMicrophoneHelp
    "Desktop ini tiada panel kebolehcapaian. Hidupkan teknologi bantuan dalam tetapan desktop supaya Velmora Qor boleh membaca medan teks yang aktif.",  // settingsLinkAccessibilityHelp
    "Desktop ini tiada panel tetapan bunyi. Pilih peranti input dalam tetapan bunyi atau pavucontrol, kemudian pilih dalam menu Velmora Qor.",  // settingsLinkSoundInputHelp
    "Anda sudah dikemas kini",  // updateUpToDate
    "Velmora Qor %@ ialah versi terkini.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ kini tersedia",  // updateFoundFmt
    "Versi anda %@. Pasang versi baharu dari tempat anda mendapatkan Velmora Qor.",  // updateFoundBodyFmt
    "Binaan ini tiada suapan kemas kini",  // updateNoFeed
    "Binaan ini tidak menyemak kemas kini. Dapatkan versi baharu dari tempat anda memasang Velmora Qor.",  // updateNoFeedBody
    "Semakan kemas kini gagal",  // updateCheckFailed
    "Langkau Versi Ini",  // updateSkipVersion
    "Ingatkan Saya Nanti",  // updateRemindLater
    "%@ tidak berjaya",  // cmdFailedFmt
    "Versi ini tidak boleh memuat turun model suara. Carian menemui model yang sudah ada pada komputer ini.",  // ttsNoDownloadNote
    "Model suara %@ tidak boleh dimuat turun dalam versi ini.",  // ttsNoDownloadFmt
    "Enjin belum sedia: %@",  // statusEngineNotReadyFmt
    "Tiada perkhidmatan rantai kunci yang berjalan, jadi kunci API hanya disimpan dalam memori untuk sesi ini. Masukkannya semula selepas dimulakan semula.",  // keysMemoryOnly
    "Kunci API tidak disimpan",  // keysMemoryOnlyTitle
    "1 model dimuatkan",  // loadModelsDoneOne
    "Kekunci Tekan-untuk-Cakap: %@",  // pttKeyLabelFmt
    "Tekan-untuk-Cakap memerlukan desktop yang menyediakan pintasan global.",  // pttNeedsGlobalShortcuts
    "%@ kanan",  // keyRightFmt
    "%@ kiri",  // keyLeftFmt
    "Versi ini tiada pengecam pertuturan pada peranti (Whisper, Qwen3-ASR). Pilih enjin awan.",  // engineNoOnDeviceRuntime
    "Suara sistem datang daripada espeak-ng. Versi ini tiada suara berkualiti lebih tinggi untuk ditambah.",  // agentVoiceGetHintLinux
    "Ditemui pada komputer ini",  // ttsGroupFoundLinux
    "Ia berjalan pada komputer ini sahaja. Notis kekal menggunakan suara sistem sehingga ia sedia.",  // ttsConfirmBodyLinux
    "Buka pelayar web",  // cmdOpenBrowserLinux
    "Buka penyunting teks",  // cmdOpenTextEditorLinux
    "Mikrofon terputus semasa anda bercakap — sila sebut sekali lagi.",  // takeLostMicInterrupted
    "Pelayan awan tidak dapat dihubungi (%@)",  // errCloudUnreachableFmt
    "Pelayan mengubah hala ke %@, yang tidak dibenarkan",  // errCloudRedirectRefusedFmt
    "Imlak hilang: %@",  // statusTakeFailedFmt
    "Satu imlak tidak dapat ditranskripsi",  // takeFailedTitle
    "Imlak memerlukan pelayan transkripsi",  // firstStartCloudTitle
    "Binaan ini tiada pengecam dalam peranti: ia mentranskripsi pada pelayan serasi OpenAI (mana-mana pelayan, termasuk tempatan). Masukkan alamat pelayan dan kunci API dalam Tetapan → Awan.",  // firstStartCloudBody
    "Buka Tetapan Awan",  // btnOpenCloudSettings
    "Bukan Sekarang",  // btnNotNow
    "Pelayan menjawab dengan halaman web, bukan transkrip",  // errCloudWebPage
    "Pelayan awan menutup sambungan tanpa menjawab",  // errCloudConnectionClosed
    "⚠️ Desktop tidak membenarkan menaip (diktekan semula atau klik di sini, dan benarkan apabila desktop bertanya)",  // warnTypingConsent
    "Memuat turun %@: %@ daripada %@",  // whisperDownloadingFmt
    "Tiada model Whisper: hab model tidak dapat dicapai dan tiada yang disimpan. Salin %@ ke dalam folder baharu di dalam %@, kemudian pilih Whisper semula.",  // whisperNoModelFmt
    "Pemproses ini tiada AVX2 yang diperlukan oleh pengecam pada peranti. Pilih enjin awan.",  // whisperCpuUnsupported
    "Model Whisper: %@",  // whisperDownloadFailedFmt
    "Imlak berjalan pada komputer ini",  // firstStartWhisperTitle
    "Model Whisper %@ (%@) sedang dimuat turun sekali daripada hab model ke %@. Imlak bermula sebaik sahaja ia dimuatkan; menu menunjukkan kemajuan. Untuk transkripsi pada pelayan, pilih Awan di bawah Enjin.",  // firstStartWhisperBodyFmt
    "Lebih banyak perkataan daripada yang muat dalam masa bercakap",  // takeDroppedSpeechRate
});

}  // namespace qor

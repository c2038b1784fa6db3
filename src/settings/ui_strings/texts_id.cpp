// Indonesian interface texts ("id"): one text per key, in the order of lkey_list.inc.
// Placeholders ("%@", "%d", "%.6f", "%%") match the English text of the same key, in the same order.
#include "settings/ui_strings/ui_texts.h"

namespace qor {

constexpr std::array<std::string_view, kLKeyCount> kUITexts_id = uiTextsOfEveryKey({
    "Mesin",  // menuEngine
    "Bahasa",  // menuLanguage
    "Mikrofon",  // menuMicSelect
    "Sensitivitas Mikrofon",  // menuMicSensitivity
    "Uji Mikrofon",  // menuMicTest
    "Output Sistem",  // menuSystemOutput
    "Kecepatan Respons",  // menuResponseSpeed
    "Enter Otomatis",  // menuAutoEnter
    "Metode Input",  // menuInputMode
    "Pemicu Input",  // menuInputTrigger
    "Pengaturan Kata Panggil…",  // menuCallwordSettings
    "Kamus Pengguna…",  // menuUserDictionary
    "Kosakata…",  // menuVocab
    "Buka saat Login",  // menuLaunchAtLogin
    "Frasa Terbaru",  // menuRecentPhrases
    "Periksa Pembaruan…",  // menuCheckUpdates
    "Keluar",  // menuQuit
    "(tidak ada)",  // menuNone
    "Labs",  // menuLabs
    "Fitur eksperimental — dapat berubah tanpa pemberitahuan",  // menuLabsNotice
    "Kecepatan Real-time",  // menuSpeedPreset
    "Stabil (bawaan)",  // rtSpeedStable
    "Cepat",  // rtSpeedFast
    "Tercepat (lebih panas/boros baterai)",  // rtSpeedMax
    "⬆️ Versi baru %@ — Perbarui Sekarang",  // updateAvailableFmt
    "Tombol Tekan-untuk-Bicara: %@…",  // menuButtonKeyFmt
    "Kata Perintah: %@",  // menuWakeWordFmt
    "Sekaligus (bawaan)",  // inputBatch
    "Real-time (beta)",  // inputRealtimeBeta
    "Selalu Aktif",  // triggerAlways
    "Tekan-untuk-Bicara",  // triggerButton
    "Kata Panggil",  // triggerCallword
    "Cepat (1 dtk) — tangkas",  // speedFast
    "Sedang (2 dtk)",  // speedMedium
    "Lambat (3 dtk) — bicara santai",  // speedSlow
    "Mati",  // enterOff
    "Langsung",  // enterImmediate
    "%@ dtk",  // secondsFmt
    "Enter Otomatis di “%@”",  // enterAppFmt
    "Khusus…",  // enterCustom
    "Khusus… (%@)",  // enterCustomFmt
    "Jeda Enter Otomatis Khusus",  // enterCustomTitle
    "Masukkan jeda antara 0,0 dan 10,0 detik (boleh desimal, mis. 1,5).",  // enterCustomBody
    "Masukkan angka antara 0,0 dan 10,0 detik.",  // errEnterRange
    "Memuat model…",  // statusLoading
    "Siaga",  // statusIdle
    "Mendengarkan…",  // statusListening
    "Memproses…",  // statusProcessing
    "⏳ Memuat model %d%%…",  // statusLoadingPctFmt
    "Sesi input aktif (kata panggil)",  // statusSessionActive
    "🎧 Mengganti mikrofon…",  // statusDeviceSwitching
    "⏳ Mengejar ketertinggalan…",  // statusCatchingUp
    "⚠️ Perlu izin mikrofon",  // warnMicPermission
    "⚠️ Perlu izin Aksesibilitas (klik untuk membuka Pengaturan)",  // warnAccessibility
    "⚠️ Mikrofon senyap — periksa perangkat input",  // warnSilence
    "⚠️ Koneksi mikrofon gagal",  // warnAudioFailure
    "⚠️ Mikrofon yang disematkan senyap → memakai %@",  // warnPinnedFallbackFmt
    "Mari atur izinnya",  // permTitle
    "Lihat cara privasi Anda dilindungi",  // permPrivacyLink
    "Mikrofon",  // permMicTitle
    "Diperlukan untuk mendengar suara Anda dan mengubahnya menjadi teks.",  // permMicDesc
    "Aksesibilitas",  // permAxTitle
    "Diperlukan untuk mengetikkan teks hasil transkripsi ke aplikasi apa pun.",  // permAxDesc
    "Diizinkan",  // permAllowed
    "Izinkan",  // permAllow
    "Lanjutkan",  // permContinue
    "Izin…",  // permMenuItem
    "Bahasa ini lebih akurat dengan mesin Whisper",  // engineHintTitle
    "Untuk bahasa ini, mesin Whisper biasanya mengenali ucapan lebih akurat daripada Qwen3. Anda dapat beralih kembali kapan saja.",  // engineHintBody
    "Beralih ke Whisper",  // engineHintSwitch
    "Tetap Qwen3",  // engineHintKeep
    "Otomatis",  // sensAuto
    "Rendah (1x) — dari dekat",  // sensLow
    "Sedang (3x)",  // sensMedium
    "Tinggi (5x)",  // sensHigh
    "Sangat Tinggi (10x) — dari jauh",  // sensVeryHigh
    "OK",  // btnOK
    "Batal",  // btnCancel
    "Simpan",  // btnSave
    "Terapkan",  // btnApply
    "Gunakan",  // btnUse
    "Tutup",  // btnClose
    "Bawaan Sistem",  // micSystemDefault
    "🔄 Segarkan",  // micRefresh
    "Hasil Uji Mikrofon",  // micTestResult
    "Level RMS: %.6f\nSensitivitas yang disarankan: %@",  // micTestResultBodyFmt
    "Uji Mikrofon Gagal",  // micTestFailed
    "Silakan periksa mikrofon Anda.",  // micTestFailedBody
    "Kata Perintah",  // wakeTitle
    "Ucapkan kata ini sebelum perintah suara, mis. “Komputer, volume naik”.",  // wakeBody
    "Komputer",  // wakeDefaultPlaceholder
    "Tidak Dapat Menyimpan",  // wakeCantSave
    "Kata perintah harus terdiri dari minimal 1 karakter.",  // wakeCantSaveBody
    "Kamus Pengguna",  // dictTitle
    "Penggantian yang diterapkan setelah dikte. Satu per baris:  salah -> benar",  // dictBody
    "Salin",  // menuRecentCopy
    "Buat Aturan Penggantian…",  // menuRecentMakeRule
    "Buat Aturan Penggantian",  // dictRuleTitle
    "Masukkan ejaan yang salah dan yang benar. Di kolom atas, sisakan hanya bagian yang salah.",  // dictRuleBody
    "Ejaan salah",  // dictRuleFromPlaceholder
    "Ejaan benar",  // dictRuleToPlaceholder
    "Aturan yang terlalu panjang jarang cocok. Sisakan hanya bagian yang salah.",  // dictRuleTooLong
    "📖 %@ → %@",  // dictVoiceAddedFmt
    "⚠️ Terlalu pendek untuk didaftarkan (2+ karakter)",  // dictVoiceTooShort
    "⚠️ Terlalu panjang untuk didaftarkan",  // dictVoiceTooLong
    "⚠️ Teks pengganti kosong, tidak didaftarkan",  // dictVoiceEmptyTo
    "Kosakata",  // vocabTitle
    "Kosakata — nama diri dan istilah untuk membantu pengenalan. Satu kata atau nama per baris.",  // vocabHint
    "Penggantian — perbaiki ejaan yang salah. Satu per baris:  salah -> benar",  // replHint
    "Terlalu banyak kosakata dapat menurunkan akurasi. Batasi sekitar 30 kata atau kurang.",  // vocabTooMany
    "# Kata yang sering salah didengar aplikasi — satu per baris.\n# Baris yang diawali # diabaikan. Contoh:\n# Velmora\n# Kubernetes\n# Dr. Nguyen",  // vocabExample
    "# Format:  salah -> benar   (satu per baris)\n# Diterapkan otomatis setelah dikte. Contoh:\n# vel mo ra -> Velmora\n# q1 -> Qwen",  // replExample
    "Mesin ini tidak memakai petunjuk kosakata untuk pengenalan. Penggantian tetap diterapkan.",  // vocabHintUnsupported
    "Tombol Tekan-untuk-Bicara",  // pttTitle
    "Tekan tombol yang Anda inginkan. Tombol pengubah saja (⌘ kanan, ⌥ kanan, Fn…) atau pengubah+tombol (mis. ⌥Spasi).\nTombol biasa saja tidak diterima (bentrok dengan mengetik).\n\nSaat ini: %@",  // pttBodyFmt
    "⌨︎ Menunggu… tekan sebuah tombol",  // pttWaiting
    "Dipilih: %@",  // pttSelectedFmt
    "Tombol biasa saja tidak diizinkan — tekan bersama tombol pengubah",  // pttPlainKeyBlocked
    "Kombinasi dicadangkan sistem — tekan tombol lain",  // pttReservedBlocked
    "Bawaan (⌘ kanan)",  // pttDefaultRightCmd
    "Pengaturan Kata Panggil",  // callTitle
    "Ucapkan kata mulai untuk mulai mengetik dan kata berhenti untuk selesai. Pengetikan juga berhenti setelah batas waktu senyap.",  // callBody
    "Kata panggil mulai",  // callStartLabel
    "Berhenti setelah senyap (dtk)",  // callStopTimeoutLabel
    "Cloud (Kunci API Saya)",  // cloudTitle
    "Jika diaktifkan, audio Anda dikirim ke penyedia yang dipilih (mis. OpenAI, Groq). Biaya API ditanggung Anda.\n\nKunci API Anda hanya disimpan di Keychain Mac ini dan tidak pernah dikirim ke Velmora (tidak ada server). Audio langsung dikirim ke penyedia yang Anda pilih.",  // cloudConsentBody
    "Kunci API",  // cloudKeyLabel
    "Kunci tersimpan tetap dipakai — ketik kunci baru untuk menggantinya (sk-...)",  // cloudKeyKeep
    "sk-...",  // cloudKeyPlaceholder
    "URL Server (kompatibel OpenAI — wajib https, http hanya untuk server lokal)",  // cloudURLLabel
    "Model",  // cloudModelLabel
    "Hapus Kunci · Matikan",  // cloudDeleteDisable
    "Periksa URL Server",  // cloudURLInvalidTitle
    "URL tidak valid.",  // cloudURLInvalidBody
    "Gagal Menyimpan Kunci",  // cloudKeySaveFailTitle
    "Tidak dapat menyimpan ke Keychain. Silakan coba lagi.",  // cloudKeySaveFailBody
    "Kunci berisi karakter kontrol (seperti baris baru atau tab). Tempel kuncinya saja.",  // cloudKeyControlCharsBody
    "Masukkan Kunci API",  // cloudKeyNeededTitle
    "Transkripsi cloud memerlukan kunci API dari penyedia.",  // cloudKeyNeededBody
    "Format URL tidak valid",  // errURLMalformed
    "Masukkan hanya alamat di URL Server. Taruh kunci di kolom Kunci API.",  // errURLQueryUserinfo
    "Demi keamanan, hanya https yang diizinkan (kecuali server lokal)",  // errHTTPSOnly
    "Kunci API belum diatur",  // errNoKey
    "URL server tidak valid",  // errServerURLBad
    "Kunci tidak valid",  // errUnauthorized
    "Transkripsi cloud gagal (HTTP %d)",  // errHTTPFmt
    "Respons cloud kosong",  // errEmptyResponse
    "Volume Naik",  // cmdVolUp
    "Volume Turun",  // cmdVolDown
    "Bisukan",  // cmdMute
    "Atur Volume",  // cmdVolSet
    "Volume %@",  // cmdVolSetArgFmt
    "Kecerahan Naik",  // cmdBrightUp
    "Kecerahan Turun",  // cmdBrightDown
    "Tangkapan Layar",  // cmdScreenshot
    "Tangkapan Layar Area",  // cmdScreenshotRegion
    "Buka Finder",  // cmdFinderOpen
    "Folder Baru",  // cmdNewFolder
    "Kunci Layar",  // cmdLockScreen
    "Alihkan Mode Gelap",  // cmdDarkMode
    "Buka Siri",  // cmdSiri
    "Jalankan Pintasan",  // cmdShortcutRun
    "Pintasan: %@",  // cmdShortcutRunArgFmt
    "%@ terdaftar",  // cmdNavRegisterArgFmt
    "Buka %@",  // cmdNavGotoArgFmt
    "Buka Aplikasi",  // cmdAppLaunch
    "Buka %@",  // cmdAppLaunchArgFmt
    "Keluar dari Aplikasi",  // cmdAppQuit
    "Keluar dari %@",  // cmdAppQuitArgFmt
    "Ganti Aplikasi",  // cmdAppSwitch
    "Beralih ke %@",  // cmdAppSwitchArgFmt
    "Perintah Suara",  // notifCommandTitle
    "Anda mengetik setelah mendikte, jadi perintah tidak dijalankan. Terdengar: “%@”",  // commandNotRunFmt
    "Pengaturan…",  // settingsMenuItem
    "Pengaturan Velmora",  // settingsTitle
    "Umum",  // tabGeneral
    "Input",  // tabInput
    "Kosakata & Penggantian",  // tabVocab
    "Cloud",  // tabCloud
    "Penyempurnaan AI",  // tabPolish
    "Izin",  // tabPermissions
    "Aplikasi yang Dikecualikan",  // tabExcluded
    "[Labs] %@",  // labsTabPrefixFmt
    "Mesin, bahasa, saat mulai, dan pembaruan.",  // settingsDescGeneral
    "Cara Velmora mendengarkan, mengetik, dan memakai mikrofon Anda.",  // settingsDescInput
    "Ajari Velmora nama dan istilah, dan perbaiki kata yang sering salah.",  // settingsDescVocab
    "Akses yang dibutuhkan Velmora untuk mendengar Anda dan mengetik untuk Anda.",  // settingsDescPermissions
    "Transkripsi di server yang kompatibel dengan OpenAI memakai kunci API Anda sendiri.",  // settingsDescCloud
    "Biarkan model AI merapikan teks akhir sebelum diketik.",  // settingsDescPolish
    "Aplikasi tempat teks dikte tidak pernah diketik.",  // settingsDescExcluded
    "Lompat ke jendela dan tab tersimpan dengan suara.",  // settingsDescNav
    "Pengenalan",  // settingsGroupRecognition
    "Aplikasi",  // settingsGroupApp
    "Mendengarkan",  // settingsGroupListening
    "Pengetikan",  // settingsGroupTyping
    "Mikrofon",  // settingsGroupMic
    "Bahasa Aplikasi",  // settingsAppLanguage
    "Mengikuti sistem (%@)",  // settingsFollowsSystemFmt
    "Kata Perintah",  // settingsWakeLabel
    "Kata Berhenti",  // settingsStopWord
    "Rekam Tombol…",  // settingsRecordKey
    "Tentang",  // settingsGroupAbout
    "Versi",  // settingsVersion
    "Tentang Velmora…",  // settingsAboutButton
    "Simpan Data Suara Secara Lokal",  // settingsVoiceArchive
    "Batas Waktu Senyap (dtk)",  // settingsCallTimeout
    "Pratinjau Langsung",  // settingsLivePreview
    "Posisi",  // settingsPreviewPosition
    "Ukuran Teks",  // settingsPreviewFontSize
    "Bawah Layar",  // previewPosScreenBottom
    "Atas Layar",  // previewPosScreenTop
    "Bawah Jendela",  // previewPosWindowBottom
    "Di Bawah Kursor",  // previewPosCaret
    "Kecil",  // previewSizeSmall
    "Sedang",  // previewSizeMedium
    "Besar",  // previewSizeLarge
    "Sangat Besar",  // previewSizeXLarge
    "Beginilah tampilannya",  // previewSample
    "Pratinjau",  // settingsGroupPreview
    "Kontras Teks",  // settingsPreviewContrast
    "Opasitas Kaca",  // settingsPreviewOpacity
    "Garis Tepi",  // previewContrastOutline
    "Pita",  // previewContrastBand
    "Tidak Ada",  // previewContrastPlain
    "Bening",  // previewOpacityClear
    "Ringan",  // previewOpacityLight
    "Sedang",  // previewOpacityMedium
    "Kuat",  // previewOpacityStrong
    "Layar",  // settingsPreviewScreen
    "Layar dengan Penunjuk",  // previewScreenAuto
    "Layar Utama",  // previewScreenPrimary
    "Status",  // settingsStatus
    "Mesin cloud sedang dipakai",  // settingsCloudActive
    "Tidak dipakai",  // settingsCloudInactive
    "Perangkat Audio",  // settingsAudioAdvanced
    "Perangkat Input",  // settingsInputDevice
    "Input Cadangan (jika yang pertama senyap)",  // settingsInputFallback
    "Pilihan ke-1",  // micPrimary
    "Pilihan ke-2 (jika ke-1 gagal)",  // micBackup
    "Tidak ada (bawaan sistem)",  // micBackupNone
    "Tukar ke-1 ↔ ke-2",  // micSwap
    "Sedang dipakai: %@",  // micInUseFmt
    "Perangkat Output",  // settingsOutputDevice
    "Hanya berlaku untuk efek suara Velmora, bukan output sistem.",  // settingsOutputDeviceHint
    "Aplikasi yang dikecualikan",  // excludedTitle
    "Saat salah satu aplikasi ini berada di depan, dikte tidak diketik — agar ucapan Anda tidak masuk ke jendela yang salah. Perintah suara tetap berfungsi.",  // excludedHint
    "Tambah aplikasi…",  // excludedAdd
    "Hapus",  // excludedRemove
    "Belum ada aplikasi",  // excludedEmpty
    "Dikte dijeda (aplikasi dikecualikan)",  // excludedPaused
    "Navigasi",  // tabNav
    "Ucapkan “daftarkan jendela ini sebagai <nama>” untuk menyimpan jendela saat ini, lalu “buka <nama>” untuk kembali ke sana dengan suara. Berfungsi untuk jendela aplikasi.",  // navHint
    "Belum ada target terdaftar",  // navEmpty
    "Hapus",  // navRemove
    "Aplikasi",  // navKindApp
    "Jendela",  // navKindWindow
    "Tab terminal",  // navKindTab
    "Jendela tmux (opsional)",  // navTmuxPlaceholder
    "Navigasi obrolan KakaoTalk (eksperimental)",  // navKakaoToggle
    "Eksperimental: perilakunya dapat berubah dengan pembaruan KakaoTalk.",  // navKakaoInfo
    "%@ — terus bicara untuk mengetik",  // cmdKakaoOpenArgFmt
    "Edit…",  // navEditRow
    "Tambah",  // navAddButton
    "Edit target",  // navEditTitle
    "Tambah target",  // navAddTitle
    "Nama",  // navFieldName
    "Jenis",  // navFieldKind
    "Aplikasi",  // navFieldApp
    "Judul jendela",  // navFieldParamWindow
    "Judul tab",  // navFieldParamTab
    "Jendela tmux",  // navFieldTmux
    "Masukkan manual…",  // navManualBundle
    "ID Bundle",  // navManualBundlePlaceholder
    "Tangkap ulang dari jendela saat ini",  // navCapture
    "Klik jendela yang ingin dituju… %d",  // navCaptureCountdownFmt
    "Penangkapan selesai",  // navCaptureDone
    "Penangkapan gagal",  // navCaptureFail
    "Target lain sudah bernama “%@”.",  // navNameTakenFmt
    "Gunakan Penyempurnaan AI",  // polishEnable
    "Transkrip akhir dikirim dengan kunci API Anda sendiri langsung ke penyedia (tanpa melalui kami) dan dirapikan sebelum diketik. Jika gagal, teks asli diketik apa adanya. Kunci hanya disimpan di Keychain.",  // polishConsentBody
    "Mati selama input real-time (sudah diketik langsung)",  // polishRealtimeNotice
    "Tata bahasa",  // polishPresetGrammar
    "Format",  // polishPresetFormat
    "Terjemahkan ke bahasa Inggris",  // polishPresetTranslate
    "Khusus",  // polishPresetCustom
    "Prompt Khusus",  // polishCustomLabel
    "mis. Tulis ulang sebagai email bisnis yang sopan",  // polishCustomPlaceholder
    "Memakai kunci cloud transkripsi",  // polishKeyFallback
    "Muat Model",  // loadModels
    "Memuat…",  // loadModelsLoading
    "Gagal memuat model: %@",  // loadModelsFailFmt
    "Tidak ada model ditemukan",  // loadModelsEmpty
    "%d model dimuat",  // loadModelsDoneFmt
    "HTTP %d",  // loadModelsHTTPFmt
    "Kesalahan jaringan",  // loadModelsNetwork
    "Aplikasi lain muncul di depan saat Anda mendikte: sisanya ada di papan klip.",  // typingTargetChanged
    "Jika diaktifkan, audio Anda dikirim ke penyedia yang dipilih (mis. OpenAI, Groq). Biaya API ditanggung Anda.\n\nKunci API Anda hanya disimpan di gantungan kunci (Secret Service) komputer ini dan tidak pernah dikirim ke Velmora (tidak ada server). Audio langsung dikirim ke penyedia yang Anda pilih.",  // cloudConsentBodyLinux
    "Transkrip akhir dikirim dengan kunci API Anda sendiri langsung ke penyedia (tanpa melalui kami) dan dirapikan sebelum diketik. Jika gagal, teks asli diketik apa adanya. Kunci hanya disimpan di gantungan kunci (Secret Service).",  // polishConsentBodyLinux
    "Tidak dapat menyimpan ke gantungan kunci. Silakan coba lagi.",  // cloudKeySaveFailBodyLinux
    "Tekan tombol yang Anda inginkan. Tombol pengubah saja (Super kanan, Alt kanan, Ctrl kanan…) atau pengubah+tombol (mis. Alt+Spasi).\nTombol biasa saja tidak diterima (bentrok dengan mengetik).\n\nSaat ini: %@",  // pttBodyLinuxFmt
    "Bawaan (%@)",  // pttDefaultKeyFmt
    "Super",  // keySuper
    "Alt",  // keyAlt
    "Ctrl",  // keyCtrl
    "Shift",  // keyShift
    "%@ selesai. %@",  // agentDoneFmt
    "%@ memerlukan perhatian Anda.",  // agentNeedsInputFmt
    "%@ meminta izin: %@. Izinkan?",  // agentPermAskFmt
    "Diizinkan.",  // agentPermAllowed
    "Ditolak.",  // agentPermDenied
    "Tidak ada jawaban yang jelas. Silakan periksa terminal.",  // agentPermNoAnswer
    "Codex selesai. %@",  // codexDoneFmt
    "Dikirim ke Codex.",  // codexSent
    "Codex belum terpasang. Pasang Codex CLI terlebih dahulu.",  // codexNotFound
    "Tugas Codex gagal.",  // codexFailed
    "Apa yang harus dilakukan Codex?",  // codexEmptyTask
    "Menunggu jawaban lisan Anda",  // agentWaitingTooltip
    "Agen",  // tabAgent
    "Dengar saat agen koding selesai, dan jawab mereka dengan suara.",  // settingsDescAgent
    "Remote agen",  // agentEnable
    "Bacakan tugas yang selesai",  // agentAnnounce
    "Izinkan atau tolak dengan suara",  // agentVoicePermission
    "Waktu tunggu jawaban",  // agentPermTimeout
    "Hubungkan ke Claude Code",  // agentConnectClaude
    "Putuskan",  // agentDisconnectClaude
    "Terhubung",  // agentStatusConnected
    "Tidak terhubung",  // agentStatusNotConnected
    "Tidak dapat memperbarui pengaturan Claude Code: %@",  // agentConnectFailFmt
    "Hook sudah terhubung, tetapi alat suara (MCP) tidak dapat didaftarkan karena perintah claude tidak ditemukan.",  // agentMcpFailed
    "Perintah suara “Codex, …”",  // agentCodexEnable
    "Folder Codex",  // agentCodexFolder
    "Pilih…",  // agentChooseFolder
    "Suara pemberitahuan",  // agentVoice
    "Otomatis (suara terbaik)",  // agentVoiceAuto
    "Premium",  // agentVoicePremium
    "Ditingkatkan",  // agentVoiceEnhanced
    "Suara berkualitas tinggi gratis: Pengaturan Sistem > Aksesibilitas > Konten Lisan",  // agentVoiceGetHint
    "Saya akan membacakan pemberitahuan Anda dengan suara ini.",  // agentVoiceSample
    "Frasa selesai",  // agentDonePhrase
    "Frasa perhatian",  // agentNeedsPhrase
    "Bawaan",  // agentPhraseReset
    "{project} nama proyek · {result} hasil · {request} permintaan. Kosong = bawaan.",  // agentPhraseHint
    "Ringkasan lisan",  // agentSumStyle
    "Kesimpulan satu baris",  // agentSumOneLine
    "Kesimpulan + tugas saya",  // agentSumActions
    "Dua atau tiga kalimat",  // agentSumBrief
    "Tulis sendiri",  // agentSumCustom
    "Instruksi ringkasan",  // agentSumCustomRow
    "mis. Sebutkan apakah tes lolos, lalu langkah berikutnya",  // agentSumCustomPlaceholder
    "Panjang",  // agentSumLength
    "Pendek",  // agentSumShort
    "Sedang",  // agentSumNormal
    "Panjang",  // agentSumLong
    "Sebut nama proyek dulu",  // agentSumProjectFirst
    "Instruksi ke sesi",  // agentSumPreview
    "Ditemukan di Mac ini",  // ttsGroupFound
    "Suara sistem",  // ttsGroupSystem
    "Suara yang dapat diunduh",  // ttsGroupModels
    "Wanita %@",  // ttsFemaleFmt
    "Pria %@",  // ttsMaleFmt
    "kualitas tinggi",  // ttsHighQuality
    "mengunduh %@",  // ttsDownloadingFmt
    "kesalahan",  // ttsFailed
    "siap dipakai",  // ttsReadyHere
    "Server ditemukan: %@",  // ttsServerFoundFmt
    "suara sistem untuk bahasa ini",  // ttsSystemOnlyLang
    "Dengarkan",  // ttsPreview
    "Unduh (%@)",  // ttsDownloadFmt
    "Hapus (%@)",  // ttsDeleteFmt
    "Batal",  // ttsCancel
    "Cari lagi",  // ttsRescan
    "Mencari",  // ttsScanning
    "Model suara",  // ttsModelRow
    "Unduh model suara %@ (%@)?",  // ttsConfirmFmt
    "Model ini hanya berjalan di Mac ini. Pemberitahuan tetap memakai suara sistem sampai siap.",  // ttsConfirmBody
    "Kartu jawaban",  // agentAnswerCard
    "Tutup otomatis",  // agentAutoClose
    "Mati",  // agentAutoCloseOff
    "%@ mnt",  // agentMinutesFmt
    "Jawaban Terbaru",  // menuRecentAnswers
    "Salin asli",  // cardCopy
    "Ciutkan",  // cardCollapse
    "Bentangkan",  // cardExpand
    "Tutup",  // cardClose
    "Bisukan peringatan folder ini",  // cardMuteFolder
    "Aktifkan lagi peringatan folder ini",  // cardUnmuteFolder
    "Claude Code (perintah claude) tidak ditemukan. Pasang, lalu coba lagi.",  // agentClaudeNotFound
    "Plugin di dalam Velmora hilang. Pasang ulang Velmora.",  // agentPluginBundleMissing
    "Pindahkan Velmora ke folder Aplikasi, buka lagi, lalu hubungkan.",  // agentMoveToApplications
    "Bicara untuk mengirim",  // cardReplySpeak
    "Bekerja",  // cardReplyWorking
    "Beristirahat",  // cardReplyResting
    "Klik, lalu bicara untuk melanjutkan sesi ini",  // cardReplyHint
    "Balas dari kartu",  // agentCardReply
    "Waktu tunggu balasan",  // agentCardReplyWait
    "Selesai",  // cardStateDone
    "Mendengarkan",  // cardStateListening
    "Terkirim",  // cardStateSent
    "Teks kartu",  // agentCardText
    "Tema kartu",  // agentCardTheme
    "Otomatis",  // cardThemeAuto
    "Terang",  // cardThemeLight
    "Gelap",  // cardThemeDark
    "Hijau terminal",  // cardThemeTerminal
    "Solarized",  // cardThemeSolarized
    "Sistem",  // cardFontSystem
    "Monospace (SF Mono)",  // cardFontMono
    "Baris %@",  // cardLineFmt
    "Opasitas latar",  // cardOpacity
    "Atur ulang posisi kartu",  // cardResetPlacement
    "Dengar saat diarahkan",  // agentCardHoverListen
    "Mengirim",  // cardStateSending
    "Tambahkan",  // cardStateAppend
    "Bekerja — dikirim di langkah berikutnya",  // cardAppendPending
    "Tersampaikan",  // cardAppendDelivered
    "Pesan baru",  // cardNewMessages
    "Terminal sesi ini tidak diketahui: balasan kembali lewat hook Stop, dan agen membacanya sebagai umpan balik hook, bukan sebagai perintah Anda.",  // cardReplyHookOnly
    "Sedang beristirahat, jadi tidak dapat menerima kata-kata Anda",  // cardRestingTip
    "Seret untuk memindahkan",  // cardGripTip
    "Pesan",  // cardInputPlaceholder
    "Sedang beristirahat, jadi tidak dapat mengirim",  // cardRestingCantSend
    "Cuplikan",  // cardScraps
    "Hapus lampiran",  // cardAttachRemove
    "Disalin",  // cardCopied
    "“%@” terlalu besar untuk dilampirkan (maks. 512 MB).",  // cardAttachTooLargeFmt
    "Masukkan ke kotak pesan",  // cardHighlightToInput
    "Hapus",  // cardHighlightRemove
    "Lampiran terbaru",  // cardRecentAttachments
    "Belum ada cuplikan — seret di atas teks untuk menyimpannya",  // cardNoScraps
    "Lepas untuk melampirkan",  // cardDropToAttach
    "Lepas untuk menambahkan ke pesan",  // cardDropToInsert
    "Ingat cuplikan",  // agentScrapRemember
    "Hapus semua",  // agentScrapClearAll
    "Diketik di terminal",  // cardSourceTerminal
    "Diucapkan",  // cardSourceVoice
    "Jawaban ini tidak dapat ditampilkan.",  // cardPageLoadFailed
    "Tampilkan kartu untuk input terminal",  // agentTerminalOpensCard
    "Balas tepat setelah peringatan",  // agentQuickReply
    "Dapatkan kabar saat Claude Code selesai, dan lanjutkan dengan suara.",  // agentConnectPromptBody
    "Hubungkan",  // agentConnectPromptConnect
    "Nanti",  // agentConnectPromptLater
    "Terhubung. Berlaku untuk sesi Claude Code yang Anda buka mulai sekarang.",  // agentConnectDone
    "plugin %@",  // agentPluginFmt
    "Memperbarui",  // agentStatusUpdating
    "perlu sesi baru",  // agentStatusNewSession
    "Pengaturan tidak dapat dibuka",  // settingsLinkFailedTitle
    "Desktop ini tidak punya panel pengaturan mikrofon. Di pengaturan suara (atau pavucontrol), pastikan mikrofon terhubung, aktif, dan tidak dibisukan.",  // settingsLinkMicrophoneHelp
    "Desktop ini tidak punya panel aksesibilitas. Aktifkan teknologi bantu di pengaturan desktop agar Velmora Qor dapat membaca kolom teks yang aktif.",  // settingsLinkAccessibilityHelp
    "Desktop ini tidak punya panel pengaturan suara. Pilih perangkat masukan di pengaturan suara atau pavucontrol, lalu pilih di menu Velmora Qor.",  // settingsLinkSoundInputHelp
    "Sudah versi terbaru",  // updateUpToDate
    "Velmora Qor %@ adalah versi terbaru.",  // updateUpToDateBodyFmt
    "Velmora Qor %@ sudah tersedia",  // updateFoundFmt
    "Versi Anda %@. Pasang versi baru dari tempat Anda mendapatkan Velmora Qor.",  // updateFoundBodyFmt
    "Build ini tidak punya sumber pembaruan",  // updateNoFeed
    "Build ini tidak memeriksa pembaruan. Dapatkan versi baru dari tempat Anda memasang Velmora Qor.",  // updateNoFeedBody
    "Pemeriksaan pembaruan gagal",  // updateCheckFailed
    "Lewati Versi Ini",  // updateSkipVersion
    "Ingatkan Nanti",  // updateRemindLater
    "%@ tidak berhasil",  // cmdFailedFmt
    "Versi ini tidak dapat mengunduh model suara. Pencarian menemukan model yang sudah ada di komputer ini.",  // ttsNoDownloadNote
    "Model suara %@ tidak dapat diunduh di versi ini.",  // ttsNoDownloadFmt
    "Mesin belum siap: %@",  // statusEngineNotReadyFmt
    "Tidak ada layanan gantungan kunci yang berjalan, jadi kunci API hanya disimpan di memori selama sesi ini. Masukkan lagi setelah memulai ulang.",  // keysMemoryOnly
    "Kunci API tidak disimpan",  // keysMemoryOnlyTitle
    "1 model dimuat",  // loadModelsDoneOne
    "Tombol Tekan-untuk-Bicara: %@",  // pttKeyLabelFmt
    "Tekan-untuk-Bicara memerlukan desktop yang menyediakan pintasan global.",  // pttNeedsGlobalShortcuts
    "%@ kanan",  // keyRightFmt
    "%@ kiri",  // keyLeftFmt
    "Versi ini tidak memiliki pengenal suara di perangkat (Whisper, Qwen3-ASR). Pilih mesin cloud.",  // engineNoOnDeviceRuntime
    "Suara sistem berasal dari espeak-ng. Versi ini tidak memiliki suara berkualitas lebih tinggi untuk ditambahkan.",  // agentVoiceGetHintLinux
    "Ditemukan di komputer ini",  // ttsGroupFoundLinux
    "Model ini hanya berjalan di komputer ini. Pemberitahuan tetap memakai suara sistem sampai siap.",  // ttsConfirmBodyLinux
    "Buka peramban web",  // cmdOpenBrowserLinux
    "Buka editor teks",  // cmdOpenTextEditorLinux
    "Mikrofon terputus saat Anda berbicara — silakan ucapkan lagi.",  // takeLostMicInterrupted
    "Server cloud tidak dapat dihubungi (%@)",  // errCloudUnreachableFmt
    "Server mengalihkan ke %@, yang tidak diizinkan",  // errCloudRedirectRefusedFmt
    "Dikte hilang: %@",  // statusTakeFailedFmt
    "Sebuah dikte tidak dapat ditranskripsi",  // takeFailedTitle
    "Dikte memerlukan server transkripsi",  // firstStartCloudTitle
    "Build ini tidak memiliki pengenal di perangkat: transkripsi dilakukan di server yang kompatibel dengan OpenAI (server apa pun, juga server lokal). Masukkan alamat server dan kunci API di Pengaturan → Cloud.",  // firstStartCloudBody
    "Buka Pengaturan Cloud",  // btnOpenCloudSettings
    "Nanti Saja",  // btnNotNow
    "Server menjawab dengan halaman web, bukan transkrip",  // errCloudWebPage
    "Server cloud menutup koneksi tanpa menjawab",  // errCloudConnectionClosed
    "⚠️ Desktop tidak mengizinkan mengetik (dikte lagi atau klik di sini, lalu izinkan saat desktop bertanya)",  // warnTypingConsent
    "Mengunduh %@: %@ dari %@",  // whisperDownloadingFmt
    "Tidak ada model Whisper: hub model tidak dapat dijangkau dan tidak ada yang tersimpan. Salin %@ ke folder baru di dalam %@, lalu pilih Whisper lagi.",  // whisperNoModelFmt
    "Prosesor ini tidak memiliki AVX2 yang dibutuhkan pengenal di perangkat. Pilih mesin cloud.",  // whisperCpuUnsupported
    "Model Whisper: %@",  // whisperDownloadFailedFmt
    "Dikte berjalan di komputer ini",  // firstStartWhisperTitle
    "Model Whisper %@ (%@) sedang diunduh sekali dari hub model ke %@. Dikte dimulai begitu model dimuat; menu menampilkan kemajuannya. Untuk mentranskripsi di server, pilih Cloud di bawah Mesin.",  // firstStartWhisperBodyFmt
    "Lebih banyak kata daripada yang muat dalam waktu bicara",  // takeDroppedSpeechRate
});

}  // namespace qor

/*
 * Checks how a device list becomes a picker menu and how a saved UID maps to a row and back.
 * Titles and UIDs are parallel lists whose row 0 is the system default, held as nullopt, so an
 * index found in one is valid in the other.
 */
#include "audio/audio_device_picker.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(AudioDevicePickerTest, OptionsLeadWithTheDefaultEntry) {
    const AudioPickerOptions none = AudioDevicePicker::options({}, "시스템 기본");
    EXPECT_EQ(none.titles, std::vector<std::string>{"시스템 기본"});
    EXPECT_EQ(none.uids, std::vector<std::optional<std::string>>{std::nullopt});

    const AudioPickerOptions two = AudioDevicePicker::options({{"u1", "Mic"}, {"u2", "Headset"}}, "Default");
    EXPECT_EQ(two.titles, (std::vector<std::string>{"Default", "Mic", "Headset"}));
    EXPECT_EQ(two.uids, (std::vector<std::optional<std::string>>{std::nullopt, "u1", "u2"}));
}

TEST(AudioDevicePickerTest, SelectedIndexAndUIDLookUp) {
    const std::vector<std::optional<std::string>> uids = {std::nullopt, "u1", "u2"};
    struct Case { const char* name; std::optional<std::string> saved; std::size_t index; };
    // Anything that cannot be matched falls back to row 0, so the menu has a valid selection even
    // when the saved device is unplugged.
    const Case cases[] = {
        {"no saved device", std::nullopt, 0},
        {"an empty saved UID is the default", "", 0},
        {"a listed device", "u2", 2},
        {"an unplugged device shows as the default", "gone", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioDevicePicker::selectedIndex(uids, c.saved), c.index);
    }
    EXPECT_EQ(AudioDevicePicker::uid(1, uids), "u1");
    EXPECT_EQ(AudioDevicePicker::uid(0, uids), std::nullopt);
    // Indexes outside the list, negative ones included, give nullopt, the same answer as the
    // default row.
    EXPECT_EQ(AudioDevicePicker::uid(-1, uids), std::nullopt);
    EXPECT_EQ(AudioDevicePicker::uid(3, uids), std::nullopt);
}

TEST(AudioDevicePickerTest, UniqueTitlesNumberRepeatsFromTheTitleItself) {
    using Titles = std::vector<std::string>;
    struct Case { const char* name; Titles in, out; };
    // Titles are handled in order. In the fourth case the second "Mic" takes "Mic (2)", so the
    // real "Mic (2)" after it is itself a repeat and gets its own suffix.
    const Case cases[] = {
        {"empty", {}, {}},
        {"no repeats", {"A", "B"}, {"A", "B"}},
        {"three of a kind", {"USB Mic", "USB Mic", "USB Mic"}, {"USB Mic", "USB Mic (2)", "USB Mic (3)"}},
        {"a numbered title already given out", {"Mic", "Mic", "Mic (2)"}, {"Mic", "Mic (2)", "Mic (2) (2)"}},
        {"a taken number is skipped", {"Mic (2)", "Mic", "Mic"}, {"Mic (2)", "Mic", "Mic (3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioDevicePicker::uniqueTitles(c.in), c.out);
    }
}

}  // namespace
}  // namespace qor

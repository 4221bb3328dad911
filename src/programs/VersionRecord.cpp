// The program's version record, placed in its own ELF section so that FileVersion can read
// it from the program file. The numbers come from the build (one place in CMakeLists.txt).

#include "platform/system/VersionRecordFormat.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

struct Entry {
    std::string_view key;
    std::string_view value;
};

constexpr char kTranslation[4] = {0x09, 0x04, static_cast<char>(0xE4), 0x04}; // 0409, 04E4

// Texts keep their terminating zero, as the version resource stores them.
constexpr Entry kEntries[] = {
    {"\\VarFileInfo\\Translation", {kTranslation, 4}},
    {"\\StringFileInfo\\040904E4\\FileVersion", {PK_FILE_VERSION, sizeof(PK_FILE_VERSION)}},
    {"\\StringFileInfo\\040904E4\\ProductVersion", {PK_PRODUCT_VERSION, sizeof(PK_PRODUCT_VERSION)}},
    {"\\StringFileInfo\\040904E4\\ProductName", {PK_PRODUCT_NAME, sizeof(PK_PRODUCT_NAME)}},
};

constexpr std::size_t payloadSize() {
    std::size_t n = 0;
    for (const Entry& e : kEntries)
        n += 2 + e.key.size() + 2 + e.value.size();
    return n;
}

constexpr auto buildRecord() {
    std::array<unsigned char, 8 + payloadSize()> out{};
    std::size_t at = 0;
    auto put16 = [&](std::size_t v) {
        out[at++] = static_cast<unsigned char>(v & 0xFF);
        out[at++] = static_cast<unsigned char>((v >> 8) & 0xFF);
    };
    auto putBytes = [&](std::string_view s) {
        for (char c : s)
            out[at++] = static_cast<unsigned char>(c);
    };
    putBytes(std::string_view(kVersionRecordMagic, 4));
    const std::size_t len = payloadSize();
    for (int i = 0; i < 4; ++i)
        out[at++] = static_cast<unsigned char>((len >> (8 * i)) & 0xFF);
    for (const Entry& e : kEntries) {
        put16(e.key.size());
        putBytes(e.key);
        put16(e.value.size());
        putBytes(e.value);
    }
    return out;
}

} // namespace

// External linkage keeps the record in the program even though no code refers to it.
extern const std::array<unsigned char, 8 + payloadSize()> kPkVersionRecord;
[[gnu::section(".pk_version")]] const std::array<unsigned char, 8 + payloadSize()> kPkVersionRecord =
    buildRecord();

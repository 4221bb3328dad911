#pragma once

// Layout of the version record that the build puts into the ELF section ".pk_version":
//   "PKVR", payload length (u32, little-endian), then entries of
//   key length (u16 LE), key (UTF-8), value length (u16 LE), value bytes.
// Keys follow the version resource's paths: "\VarFileInfo\Translation" holds the language
// and code page (two u16 LE); "\StringFileInfo\040904E4\FileVersion" and its siblings hold
// zero-terminated texts.
inline constexpr char kVersionSectionName[] = ".pk_version";
inline constexpr char kVersionRecordMagic[] = "PKVR";

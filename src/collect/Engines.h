#pragma once

#include <QString>
#include <QStringView>

// The two search engines. Records, tables and the export carry an engine by its display
// name ("Google", "Яндекс"), as users see it; code that decides by engine uses this enum.
enum class TEngine { Unknown, Google, Yandex };

inline constexpr QStringView kGoogleDisplayName = u"Google";
inline constexpr QStringView kYandexDisplayName = u"Яндекс";

QString EngineDisplayName(TEngine engine);
// An engine's stored name as the user reads it in the chosen language (the window, the log rows,
// the batch messages, the report): "Yandex" for "Яндекс" in English; a group's name keeps its
// region ("Yandex · 213"). Files and the history keep the stored name itself; any other text
// comes back as it is.
QString EngineCaption(QStringView displayName);
// The same in `language` ("ru", "en"; the stored name for an empty one), whichever is in force.
QString EngineCaptionIn(const QString& language, QStringView displayName);
// The engine of a stored "engine" value or of a group's name (EngineGroupName); Unknown for any
// other text.
TEngine EngineOf(QStringView displayName);

// The results of one engine asked in one region form a group of their own (the view's groups,
// the averages, the brief): named by the engine's stored name, and " · " and the region when
// there is one ("Яндекс · 213"). Without a region the group is the engine's name alone.
inline constexpr QStringView kRegionSeparator = u" · ";
QString EngineGroupName(QStringView engine, QStringView region);
// The engine's stored name and the region of a group's name.
QStringView EngineOfGroup(QStringView group);
QStringView RegionOfGroup(QStringView group);

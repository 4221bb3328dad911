#pragma once

#include <QString>
#include <QStringView>

// The two search engines. Records, tables and the export carry an engine by its display
// name ("Google", "Яндекс"), as users see it; code that decides by engine uses this enum.
enum class TEngine { Unknown, Google, Yandex };

inline constexpr QStringView kGoogleDisplayName = u"Google";
inline constexpr QStringView kYandexDisplayName = u"Яндекс";

QString EngineDisplayName(TEngine engine);
// The engine of a stored "engine" value; Unknown for any other text.
TEngine EngineOf(QStringView displayName);

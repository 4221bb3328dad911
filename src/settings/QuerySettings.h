#pragma once

#include <QString>
#include <QStringList>

#include "settings/SourceSettings.h"

// The regions a run asks each phrase in, and the [Query] settings that say what kind of query a
// phrase is.

// The entries of a region list ("213|2", "Moscow,Russia|Berlin,Germany"): split at "|" (a
// DataForSEO location name may hold commas), each trimmed, empty ones left out.
QStringList SplitRegionList(const QString& text);

// The regions engine section `section` ("Google" or "Yandex") asks each phrase in, in the order
// written: DataForSEO's ApiLocation when that is the section's source, else its Region. Yandex's
// "0" and an empty list mean one run without a region, given as one empty entry.
QStringList EngineRegions(const QString& section);
// The same from a section's source settings and its Region text as given.
QStringList RegionsOf(const QString& section, const TSourceParams& source, const QString& regionList);

// [Query] GeoOverlap as a number (the default when it is not one from 0 to 1).
double GeoOverlapThreshold();

// [Query] Marketplaces split at commas, semicolons and white space, the hosts as written
// (MakeQueryRules cleans them).
QStringList MarketplaceHosts();

// The first setting that makes a run guess instead of asking what the user meant: a Yandex
// region that is not a number where the source sends it as one, a GeoOverlap outside 0 to 1.
// A text for the user naming the section and key; empty when every setting holds.
QString CheckQuerySettings();

#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The target of the page's meta refresh: the first meta element whose http-equiv is
// "Refresh" (any letter case) and whose content has non-blank text after its first ";".
// The target is the content's text after its first "=" (empty when there is none), with its
// character references decoded, surrounding blanks and one pair of quotes removed.
// Nothing when the page asks for no such refresh ("30" alone only reloads the page).
std::optional<QString> FindRefreshTarget(QStringView html);

// Decodes the character references of an attribute text: &amp; &lt; &gt; &quot; &apos; and
// numeric ones (&#38; &#x26;). An "&" that begins no known reference stays as it is, as
// browsers keep it, so "a=1&b=2" is unchanged.
QString DecodeCharacterReferences(QStringView text);

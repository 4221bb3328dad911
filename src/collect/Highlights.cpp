#include "collect/Highlights.h"

#include "platform/html/HtmlDocument.h"

#include <algorithm>

namespace {

bool IsMark(const THtmlElement& element) {
    const QString& tag = element.tagName();
    return tag == QLatin1String("B") || tag == QLatin1String("EM") || tag == QLatin1String("STRONG");
}

bool IsInside(const THtmlElement* element, const THtmlElement* ancestor) {
    for (const THtmlElement* p = element->parentElement(); p; p = p->parentElement())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

void AddHighlight(QStringList& highlights, const QString& marked) {
    QString entry = marked.simplified().toLower();
    entry.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    if (!entry.isEmpty() && !highlights.contains(entry))
        highlights.append(entry);
}

void AddMarkedTexts(QStringList& highlights, const THtmlDocument& document, const THtmlElement* element) {
    if (!element)
        return;
    const auto& all = document.all();
    const auto at = std::find(all.begin(), all.end(), element);
    if (at == all.end())
        return;
    // Descendants follow their element in document order, so the subtree ends at the first
    // element outside it.
    const THtmlElement* taken = nullptr;
    for (auto it = at + 1; it != all.end() && IsInside(*it, element); ++it) {
        if (taken && IsInside(*it, taken))
            continue;
        if (IsMark(**it)) {
            taken = *it;
            AddHighlight(highlights, taken->innerText());
        }
    }
}

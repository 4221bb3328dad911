#include "collect/TodayMarkup.h"

#include "collect/Highlights.h"
#include "platform/html/HtmlDocument.h"

#include <QUrl>
#include <QUrlQuery>

#include <unordered_map>
#include <vector>

namespace {

using Elements = std::vector<const THtmlElement*>;

bool HasClass(const THtmlElement& element, QLatin1String token) {
    const QString classes = element.className();
    if (!classes.contains(token))
        return false;
    for (const QStringView part : QStringView(classes).split(u' ', Qt::SkipEmptyParts))
        if (part == token)
            return true;
    return false;
}

bool IsAncestor(const THtmlElement* ancestor, const THtmlElement* element) {
    for (const THtmlElement* p = element->parentElement(); p; p = p->parentElement())
        if (p == ancestor)
            return true;
    return false;
}

// One past the last element of `all[index]`'s subtree (descendants follow it in document order).
size_t SubtreeEnd(const Elements& all, size_t index) {
    size_t end = index + 1;
    while (end < all.size() && IsAncestor(all[index], all[end]))
        ++end;
    return end;
}

bool IsWebLink(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString TextOf(const THtmlElement& element) {
    return element.innerText().simplified();
}

// --- Google ---

const THtmlElement* ResultsArea(const THtmlDocument& document) {
    for (const char* id : {"rso", "search", "main"})
        for (const THtmlElement* e : document.all())
            if (e->id() == QLatin1String(id))
                return e;
    return nullptr;
}

bool IsH3(const THtmlElement& e) {
    return e.tagName() == QLatin1String("H3");
}

// Mobile pages mark their titles this way; desktop pages do so in their news and video cards,
// which are no organic results, so these count only on a page without H3 results.
bool IsAriaHeading(const THtmlElement& e) {
    return e.getAttribute(QStringLiteral("role")) == QLatin1String("heading") &&
           e.getAttribute(QStringLiteral("aria-level")) == QLatin1String("3");
}

struct TCandidate {
    const THtmlElement* link;
    size_t linkIndex;
    TSerpItem item;
};

// The snippet element among [from, to): the first candidate of the class, or rather the
// innermost one when candidates are nested (the no-JavaScript page wraps its snippet in an
// element of the same class that also holds the site links).
const THtmlElement* SnippetIn(const Elements& all, size_t from, size_t to, const THtmlElement* link) {
    for (const QLatin1String cls : {QLatin1String("VwiC3b"), QLatin1String("s3v9rd")}) {
        const THtmlElement* chosen = nullptr;
        for (size_t i = from; i < to; ++i) {
            const THtmlElement* e = all[i];
            if (!HasClass(*e, cls) || IsAncestor(link, e))
                continue;
            if (chosen && !IsAncestor(chosen, e))
                break;
            chosen = e;
        }
        if (chosen)
            return chosen;
    }
    return nullptr;
}

} // namespace

bool InGoogleAdBlock(const THtmlElement& element) {
    for (const THtmlElement* p = element.parentElement(); p; p = p->parentElement()) {
        const QString id = p->id();
        if (id == QLatin1String("tads") || id == QLatin1String("tadsb") || id == QLatin1String("bottomads"))
            return true;
    }
    return false;
}

QString UnwrapGoogleRedirect(const QString& href) {
    const QUrl url(href);
    if (url.path() != QLatin1String("/url"))
        return href;
    if (!url.host().isEmpty() && !url.host().contains(QLatin1String("google."), Qt::CaseInsensitive))
        return href;
    const QUrlQuery query(url);
    for (const QString& key : {QStringLiteral("q"), QStringLiteral("url")}) {
        const QString target = query.queryItemValue(key, QUrl::FullyDecoded);
        if (!target.isEmpty())
            return target;
    }
    return href;
}

QList<TSerpItem> WalkGoogleToday(const THtmlDocument& document, std::vector<const THtmlElement*>* links) {
    const Elements& all = document.all();
    const THtmlElement* area = ResultsArea(document);
    std::unordered_map<const THtmlElement*, size_t> indexOf;
    for (size_t i = 0; i < all.size(); ++i)
        indexOf[all[i]] = i;

    std::vector<TCandidate> found;
    for (const auto isHeading : {IsH3, IsAriaHeading}) {
        if (!found.empty())
            break;
        for (const THtmlElement* heading : all) {
            if (!isHeading(*heading) || (area && !IsAncestor(area, heading)))
                continue;
            const THtmlElement* link = heading->parentElement();
            while (link && link != area && link->tagName() != QLatin1String("A"))
                link = link->parentElement();
            if (!link || link == area || (!found.empty() && found.back().link == link) ||
                InGoogleAdBlock(*link))
                continue;
            const QString url = UnwrapGoogleRedirect(link->getAttribute(QStringLiteral("href")));
            if (!IsWebLink(url))
                continue;
            TCandidate candidate{link, indexOf[link], {url, TextOf(*heading), QString(), {}}};
            AddMarkedTexts(candidate.item.highlights, document, heading);
            found.push_back(std::move(candidate));
        }
    }

    // How many results each element holds, so that a result's block is the largest element
    // around its link that holds no other.
    std::unordered_map<const THtmlElement*, int> holds;
    for (const TCandidate& c : found)
        for (const THtmlElement* p = c.link; p; p = p->parentElement())
            ++holds[p];
    QList<TSerpItem> items;
    for (TCandidate& c : found) {
        const THtmlElement* block = c.link;
        while (block->parentElement() && holds[block->parentElement()] == 1)
            block = block->parentElement();
        const size_t end = SubtreeEnd(all, indexOf[block]);
        if (const THtmlElement* snippet = SnippetIn(all, c.linkIndex + 1, end, c.link)) {
            c.item.descr = TextOf(*snippet);
            AddMarkedTexts(c.item.highlights, document, snippet);
        }
        items.append(c.item);
        if (links)
            links->push_back(c.link);
    }
    return items;
}

// --- Yandex ---

namespace {

bool IsYandexAd(const Elements& all, size_t item, size_t end) {
    if (all[item]->getAttribute(QStringLiteral("data-fast-name")) == QLatin1String("direct"))
        return true;
    for (size_t i = item + 1; i < end; ++i) {
        const THtmlElement* e = all[i];
        if (e->getAttribute(QStringLiteral("href")).contains(QLatin1String("yabs.yandex")))
            return true;
        // The label is a short element of its own; longer texts merely mention the word.
        const QString text = e->innerText();
        if (text.size() <= 16) {
            const QString label = text.simplified();
            if (label == QStringLiteral("Реклама") || label == QStringLiteral("реклама"))
                return true;
        }
    }
    return false;
}

} // namespace

QList<TSerpItem> WalkYandexToday(const THtmlDocument& document, std::vector<const THtmlElement*>* links) {
    const Elements& all = document.all();
    QList<TSerpItem> items;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]->tagName() != QLatin1String("LI") || !HasClass(*all[i], QLatin1String("serp-item")))
            continue;
        const size_t end = SubtreeEnd(all, i);
        const THtmlElement* link = nullptr;
        size_t linkIndex = 0;
        const THtmlElement* snippet = nullptr;
        bool organic = HasClass(*all[i], QLatin1String("Organic"));
        for (size_t j = i + 1; j < end; ++j) {
            const THtmlElement* e = all[j];
            organic = organic || HasClass(*e, QLatin1String("Organic"));
            if (!link && e->tagName() == QLatin1String("A") &&
                HasClass(*e, QLatin1String("OrganicTitle-Link"))) {
                link = e;
                linkIndex = j;
            }
            if (!snippet && HasClass(*e, QLatin1String("OrganicTextContentSpan")))
                snippet = e;
        }
        if (organic && link && !IsYandexAd(all, i, end)) {
            const QString url = link->getAttribute(QStringLiteral("href"));
            if (IsWebLink(url)) {
                const THtmlElement* titleElement = nullptr;
                for (size_t j = linkIndex + 1; j < end && IsAncestor(link, all[j]); ++j) {
                    if (all[j]->tagName() == QLatin1String("H2")) {
                        titleElement = all[j];
                        break;
                    }
                }
                if (!titleElement || TextOf(*titleElement).isEmpty())
                    titleElement = link;
                TSerpItem item{url, TextOf(*titleElement), snippet ? TextOf(*snippet) : QString(), {}};
                AddMarkedTexts(item.highlights, document, titleElement);
                AddMarkedTexts(item.highlights, document, snippet);
                items.append(item);
                if (links)
                    links->push_back(link);
            }
        }
        i = end - 1; // items are not nested in items
    }
    return items;
}

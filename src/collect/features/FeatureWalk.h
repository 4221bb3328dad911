#pragma once

#include "collect/features/PageFeatures.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

// The tags the readers tell apart, named once per element so that a walk compares numbers.
enum class TFeatureTag : std::uint8_t {
    Other,
    A,
    H2,
    H3,
    H4,
    Li,
    Ul,
    Ol,
    Body,
    Html,
    Main,
    Script,
    Style,
    Svg,
    Noscript,
    Template,
    BlockComponent,
    GInnerCard,
    VideoVoyager,
    GSectionWithHeader,
    Form,
    Nav,
    Header,
    Footer,
};
TFeatureTag FeatureTagOf(const QString& tagName);

// The attributes the readers look at, taken in one pass over an element's attributes (a lookup
// by name per attribute costs more than the whole pass). Views into the document.
struct TElementMarks {
    QByteArrayView id, classes, role, ariaLevel, href, dataQ, dataVid, dataAttrid, fastName, fastWizard;
    bool textAd = false; // data-text-ad, with or without a value

    // The document's keys of the attributes read (THtmlDocument::attributeKey), in the order of
    // TElementMarks' fields.
    struct TKeys {
        static constexpr size_t kCount = 11;
        std::uintptr_t keys[kCount] = {};
        std::uint64_t filter = 0; // THtmlElement::keyFilter of the keys after the id and the class
        explicit TKeys(const THtmlDocument& document);
    };

    // The marks of `element`, by the document's keys, without reading the attributes' names.
    static TElementMarks Of(const THtmlElement& element, const TKeys& keys);
    bool IsLevel3Heading() const {
        return role == QByteArrayView("heading") && ariaLevel == QByteArrayView("3");
    }
};

// The walk both engines' feature readers share: one pass over a page's elements in document
// order that knows, for the element it visits, how many organic results stand before it, whether
// it lies in an organic result's own block or in the side column, and lets a reader claim a
// block (its subtree, or the whole section around it) so that nothing in it is looked at again.
// It reads attributes without copying them, as it looks at every element of the page.
class TFeatureWalk final {
public:
    TFeatureWalk(const THtmlDocument& document, const TOrganicLinks& organic);
    Q_DISABLE_COPY_MOVE(TFeatureWalk)

    // Calls `visit` for every element no claim holds, in document order.
    void Run(const std::function<void(TFeatureWalk&, const THtmlElement&)>& visit);

    // Of the element being visited:
    size_t Index() const { return current; }
    TFeatureTag Tag() const { return tags[current]; }
    // Its marks, read when first asked for (most elements need only their id and class).
    const TElementMarks& Marks() const {
        if (!marksRead) {
            if (otherAttributes) {
                marks = MarksAt(current);
            } else {
                marks = TElementMarks();
                marks.id = id;
                marks.classes = classes;
            }
            marksRead = true;
        }
        return marks;
    }
    QByteArrayView Id() const { return id; }
    QByteArrayView Class() const { return classes; }
    // Whether its class attribute holds the token of index `token` of SetClassTokens.
    bool HasClass(int token) const { return (classMask >> token) & 1u; }
    // The organic result whose own block holds it (the largest part of the page around the
    // result's link that holds no other result), or -1.
    int OrganicBlock() const { return organicBlock; }
    bool InSideColumn() const { return sideDepth >= 0; }
    // Where a block starting here stands: before organic result PassedOrganic() + 1; 0 in the
    // side column.
    int PassedOrganic() const { return passed; }
    int Position() const { return InSideColumn() ? 0 : passed + 1; }

    // The walk skips the visited element's descendants, or the whole section around it: the
    // largest part of the page above it that holds no organic result and is no results area
    // (ContainerIds) of its own.
    void ClaimElement();
    void ClaimSection();
    // The element whose subtree ClaimSection would claim.
    size_t SectionRoot() const;

    // Indexes [first, end) of the subtree of element `index` (descendants only).
    size_t SubtreeEnd(size_t index) const { return size_t(subtreeEnd[index]); }
    const THtmlElement& At(size_t index) const { return *all[index]; }
    // The marks of element `index`, as TElementMarks::Of gives them.
    TElementMarks MarksAt(size_t index) const { return TElementMarks::Of(*all[index], keys); }
    TFeatureTag TagAt(size_t index) const { return tags[index]; }
    // The place of element `index`'s parent, -1 for none.
    int ParentAt(size_t index) const { return parentOf[index]; }
    size_t Size() const { return all.size(); }
    int OrganicCount() const { return int(organic.size()); }
    const TOrganicLinks& Organic() const { return organic; }

    // Whether an organic result's link stands below element `index`.
    bool HoldsOrganicBelow(size_t index) const;

    // The visited element starts the side column (a reader that knows it by its class).
    void MarkSide();

    // A new feature of `kind` at the visited element's position, for the reader to fill.
    TSerpFeature& Add(TSerpFeatureKind kind, int count);
    // A feature the reader made whole (its position its own).
    void AddFeature(TSerpFeature feature) { features.append(std::move(feature)); }
    // The feature added last; there must be one.
    TSerpFeature& Last() { return features.back(); }
    QList<TSerpFeature> TakeFeatures();

    // Ids of the areas that hold several blocks (results list, columns): a section stops below them.
    void SetContainerIds(std::vector<QByteArrayView> ids) { containerIds = std::move(ids); }
    // Ids of the side column (its blocks take no position).
    void SetSideIds(std::vector<QByteArrayView> ids) { sideIds = std::move(ids); }
    // The class tokens the reader asks HasClass about (at most 32), found in one pass over each
    // element's class attribute.
    void SetClassTokens(std::vector<QByteArrayView> tokens);
    // Inside an organic result's block the reader looks only at elements that have an id, a
    // class token asked about or one of these tags, and below what stands beside the result's
    // link and its wrappers only at these tags: the walk passes the others by without calling
    // it.
    void SetOrganicTags(std::initializer_list<TFeatureTag> tags);

    static bool ClassHas(QByteArrayView classes, QByteArrayView token);
    // Calls `visit` with each token of a class attribute.
    template <typename TVisit> static void ForEachClass(QByteArrayView classes, TVisit&& visit) {
        qsizetype at = 0;
        while (at < classes.size()) {
            while (at < classes.size() && IsClassSpace(classes[at]))
                ++at;
            qsizetype end = at;
            while (end < classes.size() && !IsClassSpace(classes[end]))
                ++end;
            if (end > at)
                visit(classes.sliced(at, end - at));
            at = end;
        }
    }
    // Whether a class attribute holds a "-" or a "_" (one loop: the attributes are short).
    static bool HasJoiner(QByteArrayView classes) {
        for (const char c : classes)
            if (c == '-' || c == '_')
                return true;
        return false;
    }
    static bool IsClassSpace(char c) {
        return static_cast<unsigned char>(c) <= ' ' &&
               (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f');
    }
    static bool Equals(QByteArrayView a, const char* b) { return a == QByteArrayView(b); }
    // Where `needle` first stands in `text` from `from` on, or -1: QByteArrayView::indexOf, by a
    // search that costs little on the short texts of attributes (the general one prepares a
    // table for each call).
    static qsizetype Find(QByteArrayView text, QByteArrayView needle, qsizetype from = 0) {
        if (from < 0 || from > text.size())
            return -1;
        const size_t at = std::string_view(text.data(), size_t(text.size()))
                              .find(std::string_view(needle.data(), size_t(needle.size())), size_t(from));
        return at == std::string_view::npos ? -1 : qsizetype(at);
    }
    static bool Contains(QByteArrayView text, QByteArrayView needle) { return Find(text, needle) >= 0; }

private:
    bool IsContainer(size_t index) const;
    // Whether `id` names a container or the side column.
    bool IsAreaId(QByteArrayView id) const;
    // The block of each organic result: the largest part of the page around its link that holds
    // no other result and is no container.
    void FindOrganicBlocks();

    const std::vector<const THtmlElement*>& all;
    TElementMarks::TKeys keys;
    TOrganicLinks organic;
    // Of each element, by its place in document order: its depth, its parent's place (-1 for
    // none) and the end of its subtree (the document's own tables), its tag, the number of
    // organic results' links it holds or is, and the organic result whose block it is the root
    // of (-1 for none). Of each organic link, its place (-1 for none).
    const std::vector<int>& depth;
    const std::vector<int>& parentOf;
    const std::vector<int>& subtreeEnd;
    std::vector<TFeatureTag> tags;
    std::vector<int> holds;
    std::vector<int> blockOf;
    std::vector<int> organicPlaces;
    std::vector<QByteArrayView> containerIds;
    std::vector<QByteArrayView> sideIds;
    std::vector<QByteArrayView> classTokens;
    std::uint64_t classLengths = 0; // bit n: a class token of n bytes (n < 64) is asked about
    bool joinedTokens = false;      // every token asked about holds a "-" or a "_"
    std::uint32_t organicTags = 0;  // bit n: tag n is looked at inside an organic block
    bool organicFilter = false;     // SetOrganicTags was called

    size_t current = 0;
    QByteArrayView id, classes;
    mutable TElementMarks marks;
    mutable bool marksRead = false;
    bool otherAttributes = false; // besides the id and the class
    quint32 classMask = 0;
    size_t nextOrganic = 0;
    int passed = 0;
    int organicBlock = -1;
    int organicDepth = -1;
    int sideDepth = -1;
    size_t claimEnd = 0; // the elements before it, after the one visited, are claimed
    int plainDepth = -1; // below it, in a result's block, only the organic tags are read
    QList<TSerpFeature> features;
};

// What a block holds, counted in one pass over its subtree [first, end): the pieces the readers
// count a block's items by, whichever of them the engine's markup of the year has.
struct TBlockScan {
    // `withLinks` false leaves the links (both lists) out, for the kinds counted by what else a
    // block holds.
    TBlockScan(const TFeatureWalk& walk, size_t first, size_t end, bool withLinks = true);

    QStringList links;     // distinct addresses of other sites than the engine's, in order
    QStringList allLinks;  // distinct web addresses, the engine's own pages too (no searches)
    QStringList questions; // data-q, or the question elements' texts
    int headings = 0;      // card titles: H3, H4, ARIA level-3 headings
    int cards = 0;         // g-inner-card
    int videos = 0;        // data-vid, video-voyager
    int products = 0;      // pla-unit
    int places = 0;        // rllt__link
    int ads = 0;           // ads-ad, data-text-ad
};

namespace FeatureBlocks {
// Adds a feature of `kind` for the block of element `root` (the walk's position), counted by
// what the block holds: questions, products, places, video or news cards, links to other sites
// (the addresses kept), related searches (their texts kept); "count is 1" kinds count 1.
void ReadBlock(TFeatureWalk& walk, TSerpFeatureKind kind, size_t root);
} // namespace FeatureBlocks

// Link helpers of the readers.
namespace FeatureLinks {
// An http or https address, Google's redirects ("/url?q=") unwrapped; empty for any other.
QString WebAddress(const THtmlElement& link);
QString WebAddress(QByteArrayView href);
// Whether a link leads to another search of the engine (a related query): "/search?q=" on
// Google, "/search/?text=" on Yandex, relative or on the engine's host.
bool IsSearchLink(QByteArrayView href);
// The host of an http(s) address in lower case, without "www.".
QString HostOf(const QString& url);
// Whether `host` belongs to the engine itself (google.*, *.googleusercontent.com, yandex.*, ya.ru,
// yastatic.net, ...), whose links are the engine's own navigation, not another site.
bool IsEngineHost(const QString& host);
// Whether two hosts belong to one site: the same registered domain (the last two labels, three
// under a short second level such as "co.uk" or "com.au").
bool SameSite(const QString& hostA, const QString& hostB);

// The address without its fragment and trailing "/", for comparing two links to one page.
QString Comparable(const QString& url);
} // namespace FeatureLinks

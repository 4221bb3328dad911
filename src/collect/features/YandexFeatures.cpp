// Yandex's results page, the 2019 markup and today's: the results list is a list of li.serp-item,
// and every item that holds no organic result is an advertisement or a wizard.
//
// - Ads: an item with data-fast-name="direct", a link through the advertising click server
//   (yabs.yandex) or the ad label (label_theme_direct, "Реклама"); above the first organic
//   result they are ads_top, after it ads_bottom.
// - Wizards: named by data-fast-wzrd (else data-fast-name); the name says the feature
//   (WizardKind): videos, images, organisations (local pack), the object card (knowledge panel),
//   news, goods (shopping), facts with a source (featured snippet), calculators and the like
//   (quick answer), the AI answer; any other is a "wizard" with its name in texts.
// - Sitelinks: the links of an organic result's sitelinks block (class "sitelinks", "Sitelinks").
// - Related searches: the block of class "related" (or "RelatedBottom") under the results.
// - The object card of the right column (.entity-search, .EntitySearch) is a knowledge panel.

#include "collect/features/FeatureHeadings.h"
#include "collect/features/FeatureWalk.h"
#include "platform/html/HtmlDocument.h"

#include <QSet>

namespace {

using K = TSerpFeatureKind;

struct TWizardName {
    const char* part; // found anywhere in the wizard's name (lower case)
    K kind;
};

// In order: the first part found in the name decides.
constexpr TWizardName kWizardNames[] = {
    {"neuro", K::AiOverview},
    {"generative", K::AiOverview},
    {"alice", K::AiOverview},
    {"ai_answer", K::AiOverview},
    {"video", K::Video},
    {"image", K::Images},
    {"compan", K::LocalPack},
    {"orgmn", K::LocalPack},
    {"maps", K::LocalPack},
    {"geo", K::LocalPack},
    {"adresa", K::LocalPack},
    {"entity", K::KnowledgePanel},
    {"news", K::TopStories},
    {"story", K::TopStories},
    {"market", K::Shopping},
    {"product", K::Shopping},
    {"ecom", K::Shopping},
    {"goods", K::Shopping},
    {"offers", K::Shopping},
    {"shop", K::Shopping},
    {"fact", K::FeaturedSnippet},
    {"calculator", K::QuickAnswer},
    {"weather", K::QuickAnswer},
    {"convert", K::QuickAnswer},
    {"units", K::QuickAnswer},
    {"translate", K::QuickAnswer},
    {"time", K::QuickAnswer},
    {"currenc", K::QuickAnswer},
    {"route", K::QuickAnswer},
    {"math", K::QuickAnswer},
    {"question", K::PeopleAlsoAsk},
    {"related", K::RelatedSearches},
};

K WizardKind(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    for (const TWizardName& w : kWizardNames)
        if (lower.contains(w.part))
            return w.kind;
    return K::Wizard;
}

bool IsAdLabel(const QString& text) {
    const QString label = text.simplified();
    return label == QStringLiteral("Реклама") || label == QStringLiteral("реклама") ||
           label == QLatin1String("ad") || label == QLatin1String("Ad");
}

// The class tokens the rules look for, in SetClassTokens' order.
enum TYandexClass {
    RightColumn,
    RightList,
    SerpItem,
    EntitySearchOld,
    EntitySearchNew,
    RelatedOld,
    RelatedBottom,
    RelatedNew
};

class TYandexReader final {
public:
    TYandexReader(const THtmlDocument& document, const TOrganicLinks& organic) : walk(document, organic) {
        walk.SetContainerIds({"search-result", "content__left", "main"});
        walk.SetClassTokens({"content__right", "serp-list_right", "serp-item", "entity-search",
                             "EntitySearch", "related", "RelatedBottom", "Related"});
    }

    QList<TSerpFeature> Read() {
        walk.Run([this](TFeatureWalk& w, const THtmlElement& e) { Visit(w, e); });
        QList<TSerpFeature> features = walk.TakeFeatures();
        NormalizeFeatures(features);
        return features;
    }

private:
    void Visit(TFeatureWalk& w, const THtmlElement&) {
        const QByteArrayView classes = w.Class();
        if (classes.isEmpty())
            return;
        if (w.HasClass(RightColumn) || w.HasClass(RightList))
            w.MarkSide();
        if (w.Tag() == TFeatureTag::Li && w.HasClass(SerpItem)) {
            ReadItem(w);
            w.ClaimElement();
            return;
        }
        if (w.HasClass(EntitySearchOld) || w.HasClass(EntitySearchNew)) {
            w.Add(K::KnowledgePanel, 1);
            w.ClaimElement();
            return;
        }
        if (w.HasClass(RelatedOld) || w.HasClass(RelatedBottom) || w.HasClass(RelatedNew)) {
            FeatureBlocks::ReadBlock(w, K::RelatedSearches, w.Index());
            w.ClaimElement();
        }
    }

    void ReadItem(TFeatureWalk& w) {
        const size_t end = w.SubtreeEnd(w.Index());
        if (w.OrganicBlock() >= 0 || w.HoldsOrganicBelow(w.Index())) {
            ReadSitelinks(w, end);
            return;
        }
        if (IsAd(w, end)) {
            w.Add(w.PassedOrganic() == 0 ? K::AdsTop : K::AdsBottom, 1);
            return;
        }
        const TElementMarks& marks = w.Marks();
        const QByteArray name =
            (marks.fastWizard.isEmpty() ? marks.fastName : marks.fastWizard).toByteArray();
        if (name.isEmpty())
            return; // an item of no known kind (a misspelling hint, a notice)
        const K kind = WizardKind(name);
        if (kind == K::Wizard) {
            TSerpFeature& f = w.Add(K::Wizard, 1);
            AddFeatureText(f, QString::fromUtf8(name));
            return;
        }
        if (kind == K::LocalPack) {
            w.Add(K::LocalPack, qMax(1, Organisations(w, end)));
            return;
        }
        if (kind == K::FeaturedSnippet) {
            const TBlockScan scan(w, w.Index() + 1, end);
            if (scan.links.isEmpty())
                w.Add(K::QuickAnswer, 1);
            else
                AddFeatureUrl(w.Add(K::FeaturedSnippet, 1), scan.links.front());
            return;
        }
        FeatureBlocks::ReadBlock(w, kind, w.Index());
        // A wizard whose cards are not told apart still stands on the page.
        if (w.Last().count == 0 && kind != K::RelatedSearches && kind != K::PeopleAlsoAsk)
            w.Last().count = 1;
    }

    static bool IsAd(const TFeatureWalk& w, size_t end) {
        if (w.Marks().fastName == QByteArrayView("direct"))
            return true;
        for (size_t i = w.Index() + 1; i < end; ++i) {
            const THtmlElement& e = w.At(i);
            const TElementMarks m = w.MarksAt(i);
            if (TFeatureWalk::Contains(m.href, "yabs.yandex"))
                return true;
            if (TFeatureWalk::ClassHas(m.classes, "label_theme_direct"))
                return true;
            // The label is a small element of its own; its text is read only then.
            if ((TFeatureWalk::Contains(m.classes, "label") || TFeatureWalk::Contains(m.classes, "Label")) &&
                w.SubtreeEnd(i) - i <= 2 && IsAdLabel(e.innerText()))
                return true;
        }
        return false;
    }

    // Organisations of a local pack: their distinct pages on the engine's maps.
    static int Organisations(const TFeatureWalk& w, size_t end) {
        QSet<QByteArray> seen;
        for (size_t i = w.Index() + 1; i < end; ++i) {
            const QByteArrayView href = w.MarksAt(i).href;
            const qsizetype at = TFeatureWalk::Find(href, "/maps/org/");
            if (at >= 0) {
                // ".../maps/org/NAME/ID/..." names one organisation by its id.
                const QByteArrayView rest = href.sliced(at + 10);
                const QList<QByteArray> parts = rest.toByteArray().split('/');
                seen.insert(parts.size() > 1 ? parts[1] : parts.value(0));
            }
        }
        return int(seen.size());
    }

    static void ReadSitelinks(TFeatureWalk& w, size_t end) {
        const int result = w.OrganicBlock() >= 0 ? w.OrganicBlock() : w.PassedOrganic();
        TSerpFeature f;
        f.feature = K::Sitelinks;
        f.position = result + 1;
        QSet<QString> seen;
        for (size_t i = w.Index() + 1; i < end; ++i) {
            const THtmlElement& e = w.At(i);
            if (w.TagAt(i) != TFeatureTag::A)
                continue;
            const TElementMarks m = w.MarksAt(i);
            if (!TFeatureWalk::Contains(m.classes, "sitelinks") &&
                !TFeatureWalk::Contains(m.classes, "Sitelinks"))
                continue;
            const QString url = FeatureLinks::WebAddress(m.href);
            if (url.isEmpty() || seen.contains(FeatureLinks::Comparable(url)))
                continue;
            seen.insert(FeatureLinks::Comparable(url));
            ++f.count;
            AddFeatureUrl(f, url);
            AddFeatureText(f, e.innerText());
        }
        if (f.count > 0)
            w.AddFeature(std::move(f));
    }

    TFeatureWalk walk;
};

} // namespace

QList<TSerpFeature> ReadYandexFeatures(const THtmlDocument& document, const TOrganicLinks& organic) {
    return TYandexReader(document, organic).Read();
}

QList<TSerpFeature> ReadPageFeatures(const THtmlDocument& document, TEngine engine,
                                     const TOrganicLinks& organic) {
    return engine == TEngine::Yandex ? ReadYandexFeatures(document, organic)
                                     : ReadGoogleFeatures(document, organic);
}

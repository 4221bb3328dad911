/*
 * Finds the feature kind a block heading names by cleaning its text and comparing it with a fixed
 * table of known headings, each tied to one kind. Entries marked as prefixes also match a heading
 * that goes on after a space. The table is built once on first use and searched in order, and the
 * first matching entry decides.
 */
#include "collect/features/FeatureHeadings.h"

#include <vector>

namespace {

// One known heading: its text, the feature it names and whether longer headings that start with it
// match as well.
struct THeading {
    QStringView text; // lower case (its length counted once)
    TSerpFeatureKind kind;
    bool prefix; // the heading may go on ("images for cats")
};

using K = TSerpFeatureKind;

// The table is a function-local static, so it is built on the first call only and shared by every
// later call.
const std::vector<THeading>& Headings() {
    static const std::vector<THeading> headings{
        // AI answers
        {u"ai overview", K::AiOverview, false},
        {u"ai overviews", K::AiOverview, false},
        {u"обзор от ии", K::AiOverview, false},
        {u"обзор от ии-помощника", K::AiOverview, false},
        {u"ответ нейро", K::AiOverview, false},
        {u"aperçu ia", K::AiOverview, false},
        {u"aperçu généré par l'ia", K::AiOverview, false},
        {u"vista creada con ia", K::AiOverview, false},
        {u"resumen creado con ia", K::AiOverview, false},
        {u"übersicht mit ki", K::AiOverview, false},
        {u"panoramica ai", K::AiOverview, false},
        // news
        {u"top stories", K::TopStories, false},
        {u"top news", K::TopStories, false},
        {u"in the news", K::TopStories, false},
        {u"news", K::TopStories, false},
        {u"главные новости", K::TopStories, false},
        {u"новости", K::TopStories, false},
        {u"à la une", K::TopStories, false},
        {u"noticias destacadas", K::TopStories, false},
        {u"noticias principales", K::TopStories, false},
        {u"schlagzeilen", K::TopStories, false},
        {u"top-meldungen", K::TopStories, false},
        {u"notizie principali", K::TopStories, false},
        // videos
        {u"videos", K::Video, false},
        {u"video", K::Video, false},
        {u"short videos", K::Video, false},
        {u"видео", K::Video, false},
        {u"короткие видео", K::Video, false},
        {u"vidéos", K::Video, false},
        {u"vídeos", K::Video, false},
        // images
        {u"images", K::Images, true},
        {u"картинки", K::Images, true},
        {u"изображения", K::Images, true},
        {u"imágenes", K::Images, true},
        {u"bilder", K::Images, true},
        {u"immagini", K::Images, true},
        // questions
        {u"people also ask", K::PeopleAlsoAsk, false},
        {u"похожие вопросы", K::PeopleAlsoAsk, false},
        {u"другие также спрашивают", K::PeopleAlsoAsk, false},
        {u"autres questions posées", K::PeopleAlsoAsk, false},
        {u"más preguntas", K::PeopleAlsoAsk, false},
        {u"preguntas relacionadas", K::PeopleAlsoAsk, false},
        {u"nutzer fragen auch", K::PeopleAlsoAsk, false},
        {u"altre domande", K::PeopleAlsoAsk, false},
        // related searches
        {u"related searches", K::RelatedSearches, false},
        {u"searches related to", K::RelatedSearches, true},
        {u"people also search for", K::RelatedSearches, false},
        {u"похожие запросы", K::RelatedSearches, false},
        {u"вместе с этим ищут", K::RelatedSearches, false},
        {u"с этим также ищут", K::RelatedSearches, false},
        {u"search by similar queries", K::RelatedSearches, false},
        {u"recherches associées", K::RelatedSearches, true},
        {u"les internautes recherchent aussi", K::RelatedSearches, false},
        {u"búsquedas relacionadas", K::RelatedSearches, true},
        {u"ähnliche suchanfragen", K::RelatedSearches, false},
        {u"ricerche correlate", K::RelatedSearches, true},
        // places
        {u"places", K::LocalPack, false},
        {u"businesses", K::LocalPack, false},
        {u"места", K::LocalPack, false},
        {u"организации", K::LocalPack, false},
        {u"lieux", K::LocalPack, false},
        {u"lugares", K::LocalPack, false},
        {u"orte", K::LocalPack, false},
        // shopping
        {u"popular products", K::Shopping, false},
        {u"sponsored products", K::Shopping, false},
        {u"популярные товары", K::Shopping, false},
        {u"товары", K::Shopping, false},
        {u"produits populaires", K::Shopping, false},
        {u"produits sponsorisés", K::Shopping, false},
        {u"productos populares", K::Shopping, false},
    };
    return headings;
}

} // namespace

// Returns none for any text that matches no entry, including over-long or empty text.
std::optional<TSerpFeatureKind> FeatureOfHeading(const QString& heading) {
    // Over-long text is turned down before any copy is made; the raw length is counted, before
    // white space is collapsed.
    if (heading.size() > 120)
        return std::nullopt;
    // simplified() trims both ends and turns each run of white space into one space, so "Top
    // Stories\n" becomes "top stories". The prefix test below relies on that single space.
    QString text = heading.simplified().toLower();
    // Every trailing colon and full stop is dropped, however many there are: "News.:" becomes
    // "news".
    while (text.endsWith(u':') || text.endsWith(u'.'))
        text.chop(1);
    // A heading of only spaces, colons or full stops is empty by now and matches nothing.
    if (text.isEmpty())
        return std::nullopt;
    for (const THeading& h : Headings()) {
        const QStringView known(h.text);
        if (text == known)
            return h.kind;
        // A prefix entry matches only when a space follows it. So "searches related to cats"
        // matches "searches related to", but "imagesque" does not match "images". Text equal to
        // the entry was already caught by the exact test above.
        if (h.prefix && text.startsWith(known) && text.size() > known.size() && text[known.size()] == u' ')
            return h.kind;
    }
    return std::nullopt;
}

#pragma once

#include "collect/Parser.h"

#include <QVariant>

#include <functional>

class THtmlElement;

// How an engine marks up its organic results on the result page.
struct TEngineMarkup {
    QString headingTag; // tag of the heading that holds a result link ("H3", "H2")
    // Whether a result link inside its heading counts (class and advertisement tests).
    bool (*acceptLink)(const THtmlElement& link, const THtmlElement& heading, const QString& href);
    bool titleFromHeading; // the whole heading's text, or the link's own text
    QString descrTag;      // element holding the snippet description
    QString descrClass;    // its class attribute, compared as a whole
};

// The steps that the Google and Yandex parsers share: build the query, fetch it, walk the
// result page for organic links and register one record per accepted link.
class TEngineParser : public TParser {
public:
    void GetDataFromEngine(const QString& keyword) override;

    // Walks a loaded result page and hands every accepted link's record to `accept`, in
    // position order; returns the count.
    int WalkResults(const class THtmlDocument& document, const QString& keyword,
                    const std::function<void(TSiteInfo*)>& accept) const;

protected:
    TEngineParser(IParserHost* host, const TEngineMarkup& markup);

    // The integer arguments of the mask after the phrase.
    virtual QVariantList MaskNumbers() const = 0;

private:
    QString ErrorLine(const QString& keyword) const;
    const TEngineMarkup& markup;
};

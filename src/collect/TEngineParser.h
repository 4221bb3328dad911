#pragma once

#include "collect/uParser.h"

#include <QVariant>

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

    // Walks a loaded result page and registers every accepted link; returns the count.
    // Public for the tests of the markup rules.
    int WalkResults(const class THtmlDocument& document, const QString& keyword);

protected:
    TEngineParser(IParserHost* host, const TEngineMarkup& markup);

    // The integer arguments of the mask after the phrase.
    virtual QVariantList MaskNumbers() const = 0;
    // Hands an accepted record on; the default registers it (progress step + page task).
    virtual void Accept(TSiteInfo* record);

private:
    QString ErrorLine(const QString& keyword) const;
    const TEngineMarkup& markup;
};

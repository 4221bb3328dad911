#include "collect/sources/YandexXmlAnswer.h"

#include "collect/Highlights.h"

#include <QCoreApplication>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(YandexXmlAnswer)
};

QString flatText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
}

// As flatText, and adds the text of each <hlword> inside to `marked`.
QString markedText(QXmlStreamReader& xml, QStringList& marked) {
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("hlword")) {
                const QString word = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                AddHighlight(marked, word);
                text += word;
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    return text.simplified();
}

// Reads one <doc>; the reader stands on its start element and ends on its end element.
TSerpItem readDoc(QXmlStreamReader& xml) {
    TSerpItem item;
    QString headline;
    QStringList headlineMarks;
    QStringList passages;
    QStringList passageMarks;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("url")) {
            item.url = xml.readElementText().trimmed();
        } else if (name == QLatin1String("title")) {
            item.title = markedText(xml, item.highlights);
        } else if (name == QLatin1String("headline")) {
            headline = markedText(xml, headlineMarks);
        } else if (name == QLatin1String("passages")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("passage"))
                    passages << markedText(xml, passageMarks);
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    passages.removeAll(QString());
    item.descr = passages.isEmpty() ? headline : passages.join(QLatin1Char(' '));
    // Only the marks of the text that became the snippet count.
    for (const QString& word : passages.isEmpty() ? headlineMarks : passageMarks)
        AddHighlight(item.highlights, word);
    return item;
}

} // namespace

TYandexXmlAnswer ParseYandexXml(const QByteArray& bytes) {
    TYandexXmlAnswer answer;
    QXmlStreamReader xml(bytes);
    bool rootSeen = false;
    bool inResponse = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("response")) {
            inResponse = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (!rootSeen) {
            if (name != QLatin1String("yandexsearch")) {
                answer.malformed = TText::tr("the answer is not a yandexsearch document");
                return answer;
            }
            rootSeen = true;
        } else if (name == QLatin1String("response")) {
            inResponse = true;
        } else if (!inResponse) {
            // The request echo and anything else outside the response.
            xml.skipCurrentElement();
        } else if (name == QLatin1String("error")) {
            answer.errorCode = xml.attributes().value(QLatin1String("code")).toInt();
            if (answer.errorCode == 0)
                answer.errorCode = -1; // an error whose code is missing is still an error
            answer.errorText = flatText(xml);
        } else if (name == QLatin1String("doc")) {
            answer.items.append(readDoc(xml));
        }
    }
    if (xml.hasError())
        answer.malformed = xml.errorString();
    else if (!rootSeen)
        answer.malformed = TText::tr("the answer is empty");
    return answer;
}

#include "semantic/TSemantic.h"

TSemantic::TSemantic() {
    const QString words = QStringLiteral("Num\tword\tWordCount\trelevance\tPercentCore\tPercentText");
    NonStopWords.append(words);
    StopWords.append(words);
    Speech.append(QStringLiteral("name\tCount\tPercent"));
    Dict.append(QStringLiteral("name"));
}

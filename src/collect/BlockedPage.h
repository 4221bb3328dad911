#pragma once

#include <QString>

struct THttpResult;
class THtmlDocument;

// Engines answer automated queries with a captcha, a consent page or a page that demands
// JavaScript. Returns what came back in that case ("" for an ordinary result page), so a
// blocked query is reported as an error rather than as a phrase without results.
QString DescribeBlockedPage(const THttpResult& page, const THtmlDocument& document);

// The block notices that only their text gives away: Google's "unusual traffic" notice and its
// "Turn on JavaScript" page. Asked only of a page on which no result was found, since a result
// page may quote these words in a snippet. Returns "" when there is none.
QString DescribeBlockNotice(const THtmlDocument& document);

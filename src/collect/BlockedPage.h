#pragma once

#include <QString>

struct THttpResult;
class THtmlDocument;

// Engines answer automated queries with a captcha, a consent page or a page that demands
// JavaScript. Returns what came back in that case ("" for an ordinary result page), so a
// blocked query is reported as an error rather than as a phrase without results.
QString DescribeBlockedPage(const THttpResult& page, const THtmlDocument& document);

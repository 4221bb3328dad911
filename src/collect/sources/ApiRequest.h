#pragma once

#include "platform/threads/StopFlag.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One request to a search API.
struct TApiRequest {
    QByteArray method = "GET"; // "GET" or "POST"
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers; // sent besides the profile's own
    QByteArray body;                              // POST only
    // False for an answer that is no page of results (a deferred operation's state, a task
    // list): it is neither looked up in nor kept in the answer cache.
    bool cacheable = true;
};

// What came back: the status (-1 when no status line arrived), the raw body (kept for a
// status of 400 or more too, since APIs explain their errors in it), and a transport
// failure's text (empty when a response arrived, whatever its status).
struct TApiResponse {
    qint32 status = -1;
    QByteArray body;
    QString transportError;
    QByteArray retryAfter; // the Retry-After header as sent; empty when absent
};

// The request profile of the search API sources: the GetPage profile's client settings
// (time-outs, PageTimeout over the whole request, TLS version and verification, redirects,
// the run's stop flag) and its URL
// encoding, with the request's own headers, and no charset decoding or meta refresh. It never logs and
// never throws: the caller turns the outcome into its reason for the user, with the secrets
// masked. Runs on the calling thread.
TApiResponse RunApiRequest(const TApiRequest& request, const TStopFlag* stop = nullptr);

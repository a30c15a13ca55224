// SPDX-License-Identifier: MIT
#pragma once

// A request about one job of the configured CUPS server, made out as its
// owner: what the window asks of a run's jobs and what the text printer does
// with the job it made (release, hold, cancel) are built the same way.

#include <cups/cups.h>

inline ipp_t* newJobRequest(ipp_op_t operation, int job)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", job);
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

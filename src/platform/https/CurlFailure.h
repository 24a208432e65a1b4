// The HttpFailure that a libcurl exchange which did not succeed stands for.
#pragma once

#include "platform/https/HttpFailure.h"

#include <curl/curl.h>

namespace Orvane::Platform {

// `handle` is the exchange's, after curl_easy_perform returned `code`; `errorText` is its error buffer.
HttpFailure CurlFailure(CURL* handle, CURLcode code, const char* errorText);

}

// A local HTTPS stand-in of the vendor's support endpoint: every request recorded, each answered
// by the test's own rule, and the program's support setup pointed at it for the test.
#pragma once

#include "appcore/support/SupportDelivery.h"
#include "core/json/Json.h"

#include "support/HttpsStandIn.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class SupportEndpoint {
public:
    // One part of a multipart request as the server took it apart, in the order it was sent.
    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
        friend bool operator==(const Part&, const Part&) = default;
    };
    struct Received {
        std::string path;
        std::string client;
        std::string contentType;
        // A body that is no multipart form.
        std::string body;
        std::vector<Part> parts;
    };
    using Answer = std::function<void(const Received&, httplib::Response&)>;

    // The acknowledgement of the identifier.
    static void Acknowledge(const std::string& id, httplib::Response& response)
    {
        response.set_content(Orvane::Core::Json {{"received", true}, {"id", id}}.dump(), "application/json");
    }
    // The identifier a request carries: the JSON member of a report, the first form part of feedback.
    static std::string IdOf(const Received& request)
    {
        if (!request.parts.empty()) {
            return request.parts[0].content;
        }
        return Orvane::Core::Json::parse(request.body).value("id", "");
    }
    // Acknowledges every request.
    static void AcknowledgeAll(const Received& request, httplib::Response& response)
    {
        Acknowledge(IdOf(request), response);
    }

    // Starts serving with the answer and makes the program send here ("<stand-in>/api/v1").
    void Serve(Answer answer)
    {
        standIn_.Routes().Post(".*", [this, answer](const httplib::Request& request, httplib::Response& response,
                                         const httplib::ContentReader& content) {
            Received received {request.path, request.get_header_value("X-Client"),
                request.get_header_value("Content-Type"), {}, {}};
            if (request.is_multipart_form_data()) {
                content(
                    [&received](const httplib::MultipartFormData& part) {
                        received.parts.push_back({part.name, part.filename, part.content_type, {}});
                        return true;
                    },
                    [&received](const char* data, std::size_t length) {
                        received.parts.back().content.append(data, length);
                        return true;
                    });
            } else {
                content([&received](const char* data, std::size_t length) {
                    received.body.append(data, length);
                    return true;
                });
            }
            {
                std::lock_guard guard(lock_);
                received_.push_back(received);
            }
            answer(received, response);
        });
        standIn_.Start();
        Tamsel::SupportDelivery::Configure(
            {.endpoint = standIn_.Url("/api/v1"), .certificateAuthorities = standIn_.AuthorityFile()});
    }

    std::vector<Received> Requests()
    {
        std::lock_guard guard(lock_);
        return received_;
    }

private:
    HttpsStandIn standIn_;
    std::mutex lock_;
    std::vector<Received> received_;
};

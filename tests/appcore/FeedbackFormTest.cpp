// Feedback: the text and attachment rules, the multipart request as the support endpoint receives
// it, and every answer that is not an acknowledgement.
#include "appcore/support/FeedbackForm.h"
#include "appcore/support/SupportDelivery.h"
#include "core/services/ScopedServices.h"
#include "core/text/GuidText.h"

#include "support/SupportEndpoint.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <vector>

namespace FeedbackFormTestSupport {

using Tamsel::FeedbackForm;
using Attachments = std::vector<FeedbackForm::Attachment>;

// Attach and Send answer with an optional message: nullopt means accepted, and a value is the text
// to show. These two cover every refusal below except those about the feedback text itself.
const std::string Refused(FeedbackForm::AttachmentMessage);
const std::string Failed(FeedbackForm::FailedMessage);

// Joins the piece to itself by bytes, whatever its encoding. "ж" is two bytes in UTF-8, so
// Repeat("ж", 5000) is 10,000 bytes long yet passes the 5000 limit, which shows that the limit
// does not count bytes.
std::string Repeat(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(FeedbackForm, TheTextMustHoldSomethingAndAtMost5000UnitsOnceTrimmed)
{
    const std::string tooLong = "Текст длиннее 5000 символов. Сократите его.";
    EXPECT_EQ(FeedbackForm::TooLongMessage(), tooLong);
    // Blank means blank after trimming, and the ideographic space U+3000 is trimmed like a tab or
    // a line break. The limit also applies after trimming: 5000 letters with spaces and line
    // breaks around them still pass. In the last row 4999 letters plus a two-unit emoji make 5001.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", "Введите текст отзыва."},
        {" \t\r\n\u3000", "Введите текст отзыва."},
        {"Добавьте печать на A5", std::nullopt},
        {Repeat("ж", 5000), std::nullopt},
        {"  " + Repeat("ж", 5000) + "\n\n", std::nullopt},
        {Repeat("ж", 5001), tooLong},
        // One character outside the basic plane takes two units.
        {Repeat("ж", 4999) + "😀", tooLong},
    };
    for (const auto& [text, message] : cases) {
        // Only the first 40 bytes are printed, so a failing row of 5000 letters does not flood the
        // log.
        EXPECT_EQ(FeedbackForm::Check(text), message) << text.substr(0, 40);
    }
}

TEST(FeedbackForm, AttachingKeepsToTheKindsTheCountAndTheTotalSize)
{
    TempFolder folder;
    Attachments list;
    EXPECT_EQ(FeedbackForm::Attach(list, folder.Write("Счёт.PDF", "%PDF")), std::nullopt);
    // The recorded size is the four bytes of "%PDF". The name keeps its own case, while the kind
    // is recognised although the extension is in capitals.
    EXPECT_EQ(list, (Attachments {{folder.Path("Счёт.PDF"), "Счёт.PDF", 4}}));
    // The same path again: one row, no refusal.
    EXPECT_EQ(FeedbackForm::Attach(list, folder.Path("Счёт.PDF")), std::nullopt);
    EXPECT_EQ(list.size(), 1u);
    // Four ways to fail: no extension at all, a kind that is not accepted, an accepted extension
    // that is not the last one, and an accepted kind whose file does not exist.
    for (const std::string name : {"readme", "notes.txt", "label.ov.bak", "missing.png"}) {
        // missing.png only gets a path and is never written, so its refusal comes from the absent
        // file and not from its kind.
        const std::string path = name == "missing.png" ? folder.Path(name) : folder.Write(name, "x");
        EXPECT_EQ(FeedbackForm::Attach(list, path), Refused) << name;
    }
    // An empty relative name gives the temporary folder itself, which exists but is not a file.
    EXPECT_EQ(FeedbackForm::Attach(list, folder.Path("")), Refused) << "a folder";
    EXPECT_EQ(list.size(), 1u);

    // Up to ten files, whatever their sizes.
    for (int i = 1; i < 10; ++i) {
        // The list already holds the PDF, so these nine files bring it to exactly ten.
        EXPECT_EQ(FeedbackForm::Attach(list, folder.Write("t" + std::to_string(i) + ".csv", "a;b")), std::nullopt);
    }
    // The file is empty and of an accepted kind, so only the count can refuse it.
    EXPECT_EQ(FeedbackForm::Attach(list, folder.Write("eleventh.png", "")), Refused);
    EXPECT_EQ(list.size(), 10u);

    // The total: exactly 10,485,760 bytes fit, one byte more does not.
    Attachments sized;
    // Leaves 760 bytes free: 10,485,760 - 10,485,000. The checks below depend on this file being
    // in the list, hence the assertion.
    ASSERT_EQ(FeedbackForm::Attach(sized, folder.Write("big.xlsx", std::string(10'485'000, 'x'))), std::nullopt);
    // 10,485,000 + 761 = 10,485,761, one byte over. The refusal must leave the list as it was, or
    // the 760 bytes tried next would not fit either.
    EXPECT_EQ(FeedbackForm::Attach(sized, folder.Write("over.jpg", std::string(761, 'x'))), Refused);
    EXPECT_EQ(FeedbackForm::Attach(sized, folder.Write("fits.jpeg", std::string(760, 'x'))), std::nullopt);
    // With the total exactly at the limit a file of zero bytes still fits, since it adds nothing.
    EXPECT_EQ(FeedbackForm::Attach(sized, folder.Write("empty.quorin", "")), std::nullopt);
    EXPECT_EQ(sized.size(), 3u);
}

TEST(FeedbackForm, ReadingStopsAtTheBudget)
{
    TempFolder folder;
    const std::string path = folder.Write("shot.png", std::string(200'000, 'p'));
    EXPECT_EQ(FeedbackForm::ReadLimited(path, 200'000), std::string(200'000, 'p'));
    // One byte short of the size throws instead of returning a shortened text, so a caller cannot
    // mistake a cut file for a whole one.
    EXPECT_THROW(FeedbackForm::ReadLimited(path, 199'999), FeedbackForm::TooLarge);
    // A file that cannot be opened raises another type than one over the budget. Send makes the
    // same distinction in its answers: a file grown too large is Refused, a vanished one is
    // Failed.
    EXPECT_THROW(FeedbackForm::ReadLimited(folder.Path("gone.png"), 10), std::filesystem::filesystem_error);
}

// The parts of a multipart body between the boundary's delimiters: headers and content each.
std::vector<std::pair<std::string, std::string>> RawParts(const std::string& body, const std::string& boundary)
{
    // Worked example with boundary "B" and body "--B\r\nh\r\n\r\nx\r\n--B--\r\n": start is 5,
    // split 6 and next 11, which gives headers "h" and content "x". Then at becomes 13, where the
    // closing delimiter ends the loop.
    const std::string delimiter = "--" + boundary;
    std::vector<std::pair<std::string, std::string>> parts;
    // The first delimiter has no line break before it, unlike the later ones, so it is checked
    // apart. A body that opens otherwise gives no parts, and the caller's comparison fails.
    std::size_t at = body.starts_with(delimiter + "\r\n") ? 0 : std::string::npos;
    // A delimiter followed by two dashes closes the body; one followed by a line break opens
    // another part.
    while (at != std::string::npos && body.compare(at + delimiter.size(), 4, "--\r\n") != 0) {
        const std::size_t start = at + delimiter.size() + 2;
        const std::size_t split = body.find("\r\n\r\n", start);
        // The line break before a delimiter belongs to the delimiter, so it is part of the search
        // and stays out of the content.
        const std::size_t next = split == std::string::npos ? split : body.find("\r\n" + delimiter, split);
        if (next == std::string::npos) {
            ADD_FAILURE() << "malformed body";
            return parts;
        }
        parts.emplace_back(body.substr(start, split - start), body.substr(split + 4, next - split - 4));
        // Steps over that line break, so that at again points to the dashes of a delimiter, as the
        // loop condition expects.
        at = next + 2;
    }
    // The closing delimiter must be the very end of the body, with nothing after it.
    EXPECT_TRUE(body.ends_with(delimiter + "--\r\n"));
    return parts;
}

TEST(FeedbackForm, TheBodyNamesEachPartAndGivesFileNamesInBothForms)
{
    TempFolder folder;
    Attachments files;
    // The name holds Cyrillic letters, a space and double quotes: the characters that the two file
    // name forms have to write differently.
    ASSERT_EQ(FeedbackForm::Attach(files, folder.Write("Коробка \"A\".ov", "{}")), std::nullopt);
    const FeedbackForm::Request request = FeedbackForm::Body("id-1", "other", "\tТекст ", files);
    EXPECT_TRUE(request.Boundary.starts_with("----ziverquorin"));
    // The fixed prefix is 4 dashes and 11 letters, 15 characters in all, followed by 32 more.
    EXPECT_EQ(request.Boundary.size(), 15u + 32u);
    EXPECT_EQ(request.Boundary.find_first_not_of("-ziverquorin0123456789abcdef"), std::string::npos);
    EXPECT_EQ(request.ContentType, "multipart/form-data; boundary=" + request.Boundary);
    // Each call makes a new boundary, even for the same fields. That is why the expected parts are
    // compared after splitting and not as one fixed body.
    EXPECT_NE(FeedbackForm::Body("id-1", "other", "Текст", files).Boundary, request.Boundary);

    const auto text = [](const std::string& name, const std::string& value) {
        return std::pair("Content-Type: text/plain; charset=utf-8\r\nContent-Disposition: form-data; name=\"" + name + "\"",
            value);
    };
    // The order matters, because the vectors are compared element by element. The text arrives
    // trimmed. The plain filename keeps its UTF-8 letters and escapes only the quotes as %22,
    // while filename* percent-encodes each byte of the letters, so "К" becomes %D0%9A and the
    // space %20.
    const std::vector<std::pair<std::string, std::string>> expected = {
        text("id", "id-1"),
        text("kind", "other"),
        text("text", "Текст"),
        text("version", "1.0.10 (1128)"),
        text("platform", "Linux"),
        text("consent", "true"),
        {"Content-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"file\"; "
         "filename=\"Коробка %22A%22.ov\"; filename*=UTF-8''%D0%9A%D0%BE%D1%80%D0%BE%D0%B1%D0%BA%D0%B0%20%22A%22.ov",
            "{}"},
    };
    EXPECT_EQ(RawParts(request.Bytes, request.Boundary), expected);
}

// googletest builds a new fixture for each test, so the endpoint's list of requests starts empty.
// Members are destroyed in reverse order, so the services outlive the endpoint. A Send without an
// address reaches this endpoint.
class FeedbackSendTest : public testing::Test {
protected:
    // Keeps the order of arrival, so an index into the result is the number of the send.
    static std::vector<std::string> Ids(const std::vector<SupportEndpoint::Received>& requests)
    {
        std::vector<std::string> ids;
        for (const auto& request : requests) {
            ids.push_back(SupportEndpoint::IdOf(request));
        }
        return ids;
    }

    Orvane::Core::ScopedServices services_;
    SupportEndpoint endpoint_;
    TempFolder folder_;
};

TEST_F(FeedbackSendTest, OneMultipartRequestWithTheTextPartsAndTheFilesInOrder)
{
    endpoint_.Serve(SupportEndpoint::AcknowledgeAll);
    Attachments files;
    // The length is given because the content ends in a zero byte, at which a plain literal would
    // stop. The file must arrive byte for byte, line breaks and zero included.
    const std::string png("\x89PNG\r\n\x1a\n\0", 9);
    ASSERT_EQ(FeedbackForm::Attach(files, folder_.Write("Коробка.ov", "{\"label\":1}")), std::nullopt);
    ASSERT_EQ(FeedbackForm::Attach(files, folder_.Write("shot.png", png)), std::nullopt);

    EXPECT_EQ(FeedbackForm::Send("missing", "  Нужна печать на A5\n", files), std::nullopt);

    const auto requests = endpoint_.Requests();
    // An assertion and not an expectation, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/v1/support/feedback");
    EXPECT_EQ(requests[0].client, "desktop");
    EXPECT_TRUE(requests[0].contentType.starts_with("multipart/form-data; boundary=----ziverquorin"));
    ASSERT_FALSE(requests[0].parts.empty());
    // Send makes the identifier itself, so the test cannot know it beforehand. It checks the form
    // and then uses the received value in the expected parts.
    const std::string id = requests[0].parts[0].content;
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(id)) << id;
    const std::string plain = "text/plain; charset=utf-8";
    const std::vector<SupportEndpoint::Part> expected = {
        {"id", "", plain, id},
        {"kind", "", plain, "missing"},
        {"text", "", plain, "Нужна печать на A5"},
        {"version", "", plain, "1.0.10 (1128)"},
        {"platform", "", plain, "Linux"},
        {"consent", "", plain, "true"},
        {"file", "Коробка.ov", "application/octet-stream", "{\"label\":1}"},
        {"file", "shot.png", "application/octet-stream", png},
    };
    EXPECT_EQ(requests[0].parts, expected);
}

TEST_F(FeedbackSendTest, ARetryKeepsItsIdentifierUntilAcknowledgedAndAChangedFileMakesANewOne)
{
    int answered = 0;
    // Only the first request gets 503; all later ones are acknowledged. The counter is captured by
    // reference so that it lives on between requests.
    endpoint_.Serve([&answered](const SupportEndpoint::Received& request, httplib::Response& response) {
        if (answered++ == 0) {
            response.status = 503;
            return;
        }
        SupportEndpoint::AcknowledgeAll(request, response);
    });
    Attachments files;
    const std::string path = folder_.Write("t.csv", "a;b");
    ASSERT_EQ(FeedbackForm::Attach(files, path), std::nullopt);

    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", files), Failed);
    // The added spaces disappear in trimming, so this counts as the same feedback and repeats the
    // identifier of the failed send.
    EXPECT_EQ(FeedbackForm::Send("idea", " Идея ", files), std::nullopt);
    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", files), std::nullopt);
    // The file grows from 3 to 5 bytes at the same path, while the list still describes it as
    // attached. Growth alone is no refusal as long as the total fits.
    std::ofstream(path, std::ios::app) << ";c";
    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", files), std::nullopt);
    EXPECT_EQ(FeedbackForm::Send("other", "Идея", files), std::nullopt);

    const std::vector<std::string> ids = Ids(endpoint_.Requests());
    ASSERT_EQ(ids.size(), 5u);
    // The first send was not acknowledged, so the second is its retry and shares its identifier.
    // Each later send follows an acknowledgement and carries a new one, even the third, whose
    // content is unchanged.
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[2], ids[1]);
    EXPECT_NE(ids[3], ids[2]);
    EXPECT_NE(ids[4], ids[3]);
}

TEST_F(FeedbackSendTest, RefusalsOfTheServerAndFailuresOfTheExchange)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string message;
    };
    // A 400 blames the attachments only when its body holds "field":"file" without a space; the
    // same JSON with a space gives the general message. A 200 counts only if it acknowledges the
    // identifier that was sent, so "other" fails.
    const std::vector<Case> cases = {
        {"413", 413, "", Refused},
        {"400 naming the file", 400, R"({"error":"too big","field":"file"})", Refused},
        {"400 naming the text", 400, R"({"field":"text"})", Failed},
        {"400 with spaces", 400, R"({"field": "file"})", Failed},
        {"500", 500, "", Failed},
        {"redirect", 302, "", Failed},
        {"200 without acknowledgement", 200, R"({"received":true,"id":"other"})", Failed},
        {"200 not JSON", 200, "ok", Failed},
    };
    // Rows are handed out by arrival, so each Send must make exactly one request. A repeated
    // request would shift all later rows, and the count at the end would show it.
    std::size_t next = 0;
    endpoint_.Serve([&](const SupportEndpoint::Received&, httplib::Response& response) {
        const Case& row = cases[next++];
        response.status = row.status;
        response.set_content(row.body, "application/json");
    });
    for (const Case& row : cases) {
        EXPECT_EQ(FeedbackForm::Send("idea", "Идея", {}), row.message) << row.name;
    }
    EXPECT_EQ(endpoint_.Requests().size(), cases.size());
}

TEST_F(FeedbackSendTest, NothingIsSentForABadTextAGrownFileNoServerOrAStop)
{
    endpoint_.Serve(SupportEndpoint::AcknowledgeAll);
    EXPECT_EQ(FeedbackForm::Send("idea", "   ", {}), "Введите текст отзыва.");
    EXPECT_EQ(FeedbackForm::Send("idea", Repeat("ж", 5001), {}), FeedbackForm::TooLongMessage());

    // Attached at 10,485,760 bytes together; one grew by a byte before sending.
    Attachments files;
    ASSERT_EQ(FeedbackForm::Attach(files, folder_.Write("a.xlsx", std::string(10'000'000, 'a'))), std::nullopt);
    const std::string grown = folder_.Write("b.xlsx", std::string(485'760, 'b'));
    ASSERT_EQ(FeedbackForm::Attach(files, grown), std::nullopt);
    // Now 10,000,000 + 485,761 = 10,485,761 bytes. The sizes noted when attaching still add up to
    // the limit, so the refusal can only come from looking at the file again while sending.
    std::ofstream(grown, std::ios::app) << 'b';
    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", files), Refused);
    // A file gone since attaching cannot be read.
    std::filesystem::remove(grown);
    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", files), Failed);

    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", {}, "https://127.0.0.1:1/api/v1"), Failed) << "refused connection";
    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", {}, ""), Failed);
    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", {}, "no address"), Failed);
    std::stop_source stop;
    // Stop is requested before the call, so Send starts with a token that is already signalled.
    stop.request_stop();
    EXPECT_EQ(FeedbackForm::Send("idea", "Идея", {}, std::nullopt, stop.get_token()), Failed) << "stopped";
    // The endpoint would have acknowledged anything that reached it, so the empty list proves that
    // each case above ended before a request arrived.
    EXPECT_TRUE(endpoint_.Requests().empty());
}

}

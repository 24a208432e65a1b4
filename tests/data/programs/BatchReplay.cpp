// Not a test: prepares a batch from a label and a CSV file as the print queue does, and prints
// every prepared label or the refusal.
// Usage: batch_replay LABEL CSV [--name TEXT] [--map ELEMENT=COLUMN]... [--skip ELEMENT]...
//                    [--quantity-column COLUMN | --copies TEXT] [--rows I,J,...]
// Elements are named by their "name". Without --rows every data row is prepared once (indexes from
// 0); without a quantity option each row gets one copy. Each finished document passes the
// program's document check (the shipped schema beside this program); barcodes are not encoded
// here, as their encoding is the window's. Texts are printed with the sealed braces of data as
// braces, as the printed label shows them.
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/fields/FieldTokens.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "data/TableReader.h"
#include "data/batch/BatchPreparation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Orvane::BatchPrint::BatchCallbacks;
using Orvane::BatchPrint::BatchPreparation;
using Orvane::BatchPrint::BatchRequest;
using Orvane::BatchPrint::BatchResult;
using Orvane::Core::Json;

// Turns the command line into a BatchRequest, steps BatchPreparation until it yields a result and
// prints that result. Control goes from main through Parse to Replay, which reads the files,
// builds the request and supplies the callbacks. An option left unset here stays empty until
// Request picks its default. Problems are thrown, and main alone turns them into a message and an
// exit status.
struct Arguments {
    std::string Label;
    std::string Csv;
    std::optional<std::string> Name;
    // Element name -> column, or none to skip it.
    std::vector<std::pair<std::string, std::optional<std::string>>> Mapping;
    std::optional<std::string> QuantityColumn;
    std::optional<std::string> Copies;
    std::optional<std::vector<std::int32_t>> Rows;
};

// "0,2,5" gives the rows 0, 2 and 5. An item that does not start with a number, such as the empty
// one in "1,,2", makes stoi throw, which ends the program with status 2. An empty text gives an
// empty list, which is not the same as leaving the option out.
std::vector<std::int32_t> RowList(const std::string& text)
{
    std::vector<std::int32_t> rows;
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        rows.push_back(std::stoi(item));
    }
    return rows;
}

// Files and options may come in any order. Repeating --name, --copies or --rows keeps the last
// value, while --map and --skip add up.
Arguments Parse(int argc, char** argv)
{
    Arguments arguments;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option at the very end has no value, so it matches no branch below and is reported as
        // an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (argument == "--name" && hasValue) {
            arguments.Name = argv[++i];
        } else if (argument == "--map" && hasValue) {
            const std::string pair = argv[++i];
            // The pair is split at the first equals sign, so "price=a=b" maps the element price to
            // the column "a=b". A column name may contain the sign, an element name may not.
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos) {
                throw std::invalid_argument("--map wants ELEMENT=COLUMN");
            }
            arguments.Mapping.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (argument == "--skip" && hasValue) {
            arguments.Mapping.emplace_back(argv[++i], std::nullopt);
        } else if (argument == "--quantity-column" && hasValue) {
            arguments.QuantityColumn = argv[++i];
        } else if (argument == "--copies" && hasValue) {
            arguments.Copies = argv[++i];
        } else if (argument == "--rows" && hasValue) {
            arguments.Rows = RowList(argv[++i]);
        } else if (!argument.starts_with("--") && files.size() < 2) {
            // A third file name also falls through to the error below, so at this point there are
            // at most two.
            files.push_back(argument);
        } else {
            throw std::invalid_argument("unknown argument " + argument);
        }
    }
    if (files.size() != 2) {
        throw std::invalid_argument("a label and a CSV file are needed");
    }
    arguments.Label = files[0];
    arguments.Csv = files[1];
    return arguments;
}

// Binary mode hands the bytes to the parsers unchanged, without translating line ends.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::invalid_argument("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The mapping needs ids while the command line gives names. If several elements share a name, the
// first one in the label is used.
std::string ElementId(const Json& label, const std::string& name)
{
    for (const Json& element : label["elements"]) {
        if (element.value("name", "") == name) {
            return Orvane::Core::ValueRules::S(element, "id");
        }
    }
    throw std::invalid_argument("the label has no element named " + name);
}

BatchRequest Request(const Arguments& arguments, const Json& label, Tamsel::TableData table)
{
    BatchRequest request;
    request.Template = std::make_shared<const Json>(label);
    // Without --name the batch is called after the CSV file, without folder or extension:
    // "in/goods.csv" gives "goods".
    request.Name = arguments.Name.value_or(std::filesystem::path(arguments.Csv).stem().string());
    // Entries are stored by element id in the order given, so a later option for the same element
    // replaces an earlier one: --map price=A followed by --skip price skips it.
    for (const auto& [element, column] : arguments.Mapping) {
        request.Mapping[ElementId(label, element)]
            = column ? Orvane::BatchPrint::MappingEntry {.State = "column", .Column = *column}
                     : Orvane::BatchPrint::MappingEntry {.State = "skip", .Column = std::nullopt};
    }
    const auto count = static_cast<std::int32_t>(table.Rows().size());
    // A quantity column takes precedence over --copies when both are given.
    if (arguments.QuantityColumn) {
        const auto& columns = table.Columns();
        const auto found = std::find(columns.begin(), columns.end(), *arguments.QuantityColumn);
        if (found == columns.end()) {
            throw std::invalid_argument("the table has no column " + *arguments.QuantityColumn);
        }
        const auto column = static_cast<std::size_t>(found - columns.begin());
        request.QuantityMode = "column";
        request.QuantityColumn = *arguments.QuantityColumn;
        // The cell texts are passed on as they are, by row index, for every row of the table, even
        // if --rows selects only some.
        for (std::int32_t row = 0; row < count; ++row) {
            request.ColumnQuantities[row] = table.Rows()[static_cast<std::size_t>(row)][column];
        }
    } else if (arguments.Copies) {
        request.QuantityMode = "fixed";
        request.FixedQuantity = *arguments.Copies;
    } else {
        request.QuantityMode = "row";
    }
    // The given list is used as typed: "2,0,2" stays in that order, with row 2 listed twice.
    if (arguments.Rows) {
        request.Rows = *arguments.Rows;
    } else {
        for (std::int32_t row = 0; row < count; ++row) {
            request.Rows.push_back(row);
        }
    }
    // The table is moved only now because the row count, the columns and the quantities were read
    // from it above.
    request.Table = std::move(table);
    request.Purpose = "redesign";
    return request;
}

// The ids and the time are fixed, so the same label and table give the same documents on every
// run. The context never changes, and barcodes are neither encoded nor reported as faulty.
BatchCallbacks Callbacks()
{
    // The counter is shared so that it outlives this function and copies of the callback continue
    // one sequence instead of each starting again.
    auto ids = std::make_shared<int>(0);
    return {
        .SameContext = [] { return true; },
        .EncodeBarcode = [](Json&) {},
        .ValidateDocument = [](const Json& document) {
            Orvane::Core::DocumentValues::Validate(document, [](const Json&) {});
        },
        .BarcodeErrors = [](const Json&) { return std::vector<std::string>(); },
        .NextId = [ids] {
            // The id has 36 characters and needs one more for the terminator, so it fits in 40.
            // The first one ends in 000000000001.
            char id[40];
            std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", ++*ids);
            return std::string(id);
        },
        .ModifiedAt = [] { return std::string("2026-01-01T00:00:00Z"); },
        .Progress = [](std::size_t done, std::size_t count) {
            // Progress goes to standard output as well, so these lines appear ahead of the printed
            // labels.
            std::cout << "Готово: " << done << " из " << count << "\n";
        },
    };
}

// Lists the finished labels, then the number of labels and the total of copies. The two differ as
// soon as a label has more than one copy.
void Print(const BatchResult& result)
{
    std::size_t number = 0;
    for (const auto& label : result.Labels) {
        const Json& document = *label.Document;
        std::cout << "Метка " << ++number << " «" << label.Name << "», копий: " << label.Quantity << ", заголовок «"
                  << document["title"].get<std::string>() << "»\n";
        for (const Json& element : document["elements"]) {
            // Elements without a slot are passed over. For the others, the slot is the key under
            // which the element keeps its value.
            if (const auto slot = Orvane::Core::DocumentFields::Slot(element)) {
                const Json& value = element[std::string(*slot)];
                // A value that is not a string is shown as the word null, and only strings are
                // unsealed.
                std::cout << "  " << element.value("name", "") << ": "
                          << (value.is_string() ? Orvane::Core::FieldTokens::Unseal(value.get<std::string>()) : "null")
                          << "\n";
            }
        }
    }
    std::cout << "Меток: " << result.Labels.size() << ", копий: " << result.Total << "\n";
}

// The definitions come from the resources folder and are set up before the label is parsed and the
// request is built.
void Replay(const Arguments& arguments, const std::filesystem::path& resources)
{
    Orvane::Core::ValueRules::InitializeDefinitions(
        Orvane::Core::StrictJson::ParseComposition(ReadText(resources / "stage1-subset-policy.json")));
    const Json label = Orvane::Core::StrictJson::ParseDocument(ReadText(arguments.Label));
    Tamsel::TableData table = Tamsel::TableReader::CSV(Tamsel::TableReader::ReadCsvFile(arguments.Csv), {});
    BatchPreparation preparation(Request(arguments, label, std::move(table)), {}, Callbacks());
    // Step returns nothing while work remains, so it is called until it gives the result. A
    // refusal leaves the loop as an exception.
    while (true) {
        if (const std::optional<BatchResult> result = preparation.Step()) {
            Print(*result);
            return;
        }
    }
}

}

// The resources are looked for beside argv[0], taken relative to the current folder if it is not
// absolute. The program therefore has to be started by its path rather than found through the
// search path.
int main(int argc, char** argv)
{
    try {
        const Arguments arguments = Parse(argc, argv);
        // The program's resources lie beside it, as they do beside the program itself.
        Replay(arguments, std::filesystem::absolute(argv[0]).parent_path() / "Resources");
        return EXIT_SUCCESS;
    } catch (const Tamsel::InvalidDataError& refusal) {
        // A refusal is an answer of the batch rather than a breakdown of this tool, so it goes to
        // standard output, where the labels would have been.
        std::cout << "Отказ: " << refusal.what() << "\n";
    } catch (const Tamsel::TamselError& failure) {
        std::cout << "Отказ с кодом " << failure.Code() << ": " << Tamsel::TamselError::PlainReason(failure) << "\n";
    } catch (const std::exception& failure) {
        std::cerr << "batch_replay: " << failure.what() << "\n";
        // Wrong arguments and unreadable files end here. Status 2 lets a script tell them from a
        // refusal, which returns EXIT_FAILURE, 1 on common platforms.
        return 2;
    }
    // Reached only from the two refusal handlers above, since the other paths return by
    // themselves.
    return EXIT_FAILURE;
}

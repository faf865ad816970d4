// notes_csv.cpp — the notes CSV writer, reader and parser.
#include "database/tools/notes_csv.h"

#include "core/base/text_helpers.h"
#include "formats/raster/fast_file.h"

namespace database {

namespace {

// One column of the header line. The width is only printed as part of the label; nothing in the
// writer or the parser cuts a text to it.
struct HeaderItem {
    const char* name;
    int width;
};
// The order is the file format: BuildNotesCsvLine writes its fields and ParseNotesCsvLine takes
// them in this same order, so a change here must be made in all three places.
constexpr HeaderItem kHeader[] = {
    {"FileName", 300},
    {"Category", 25},
    {"Type1", 15},
    {"Type2", 15},
    {"Value 1", 8},
    {"Value 2", 8},
    {"Date Photo Taken", 10},
    {"Keywords", 128},
    {"Notes", 200},
    {"FileModifiedDate", 4},
    {"FingerPrintData", 192},
    {"ResX", 4},
    {"ResY", 4},
    {"FileDate", 4},
    {"FileSize", 4},
};

// Only adds the outer quotes. A text that may hold quotes has to go through EncodeNotesCsvText
// first, or the field would end early.
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// The cast narrows without a range check, so a number too large for 32 bits is neither clamped nor
// reported.
std::int32_t ToInt32(std::string_view text) {
    return static_cast<std::int32_t>(core::TextToInt(text));
}

}  // namespace

std::string BuildNotesCsvHeader() {
    std::string line;
    for (const HeaderItem& item : kHeader) {
        if (!line.empty()) line += ',';
        // Each label joins name and width, so the line starts with "FileName[300]","Category[25]"
        // and has no space after the comma.
        line += Quoted(std::string(item.name) + "[" + std::to_string(item.width) + "]");
    }
    return line;
}

// Without keepLineBreaks, a"b CR LF c becomes a""b\*CRLF*\c. A CR with no LF after it is copied
// unchanged in both modes.
std::string EncodeNotesCsvText(bool keepLineBreaks, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            out += "\"\"";
        } else if (!keepLineBreaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += kNotesCsvLineBreakMarker;
            // Steps over the LF of the pair, which the marker already stands for.
            ++i;
        } else if (!keepLineBreaks && c == '\n') {
            // a lone LF is dropped
        } else {
            out += c;
        }
    }
    return out;
}

std::string BuildNotesCsvLine(const TNotesRecord& r, bool keepLineBreaks) {
    const auto text = [&](std::string_view t) { return Quoted(EncodeNotesCsvText(keepLineBreaks, t)); };
    // The 64-bit parameter takes signed and unsigned 32-bit values alike without changing them.
    const auto number = [](std::int64_t v) { return Quoted(std::to_string(v)); };
    TFingerPrint fp;
    GetNotesFingerprint(r, fp);
    // The fingerprint bytes become decimal numbers in a single quoted field, such as "12,0,255".
    // The quotes keep these commas from splitting the record.
    std::string prints;
    for (std::size_t i = 0; i < fp.Data.size(); ++i) {
        if (i) prints += ',';
        prints += std::to_string(fp.Data[i]);
    }
    std::string line;
    // The key is encoded with line breaks kept whatever the caller asked for, because dropping a
    // lone LF from a file name would make it name another file.
    line += Quoted(EncodeNotesCsvText(true, r.KeyView())) + ',';
    line += text(r.Category()) + ',' + text(r.Type1()) + ',' + text(r.Type2()) + ',';
    line += number(r.Value1()) + ',' + number(r.Value2()) + ',';
    line += text(r.DatePhotoTaken()) + ',' + text(r.Keywords()) + ',' + text(r.Notes()) + ',';
    line += number(r.FileModifiedDate()) + ',' + Quoted(prints) + ',';
    line += number(r.ResX()) + ',' + number(r.ResY()) + ',' + number(r.FileDate()) + ',';
    line += number(r.FileSize());
    return line;
}

// Reads byte by byte and leaves the file just behind the record's line end, ready for the next
// call. The quotes stay in `line`, since splitting into fields comes later.
CsvRecordOutcome ReadCsvRecordChecked(formats::TFastFile& file, std::string& line) {
    line.clear();
    const std::int64_t size = file.GetSize();
    bool quoted = false;
    bool any = false;
    bool tooLong = false;
    // A record ends at LF, CR LF or a lone CR outside quotes; quoted fields keep any of them.
    while (true) {
        std::uint8_t byte = 0;
        if (file.Read(&byte, 1) != 1) break;
        // Only a Ctrl-Z in the last position counts as an end mark; anywhere else it is an
        // ordinary byte of the record.
        if (byte == 0x1A && file.GetPosition() >= size) {
            // Ctrl-Z as the last byte of the file ends it, unless it is all the record holds.
            if (!any) return CsvRecordOutcome::End;
            break;
        }
        // Set before the line-end test, so an empty line comes back as an empty record and is not
        // mistaken for the end of the file.
        any = true;
        // A doubled quote inside a field flips the state twice and so leaves it unchanged; no
        // special case is needed.
        if (byte == '"') quoted = !quoted;
        if (!quoted && (byte == '\n' || byte == '\r')) {
            if (byte == '\r') {
                std::uint8_t next = 0;
                const std::int64_t at = file.GetPosition();
                // A CR takes a following LF with it. Any other byte belongs to the next record, so
                // the position goes back to it; at the end of the file nothing was read and
                // nothing is put back.
                if (file.Read(&next, 1) == 1 && next != '\n') file.SeekTo(at);
            }
            break;
        }
        // The quote state above is still followed once the limit is reached, so a line break
        // inside quotes does not end an overlong record early. 99,998 bytes still fit; one more
        // makes it TooLong.
        if (line.size() < kNotesCsvRecordLimit)
            line += static_cast<char>(byte);
        else
            tooLong = true;  // read on to the record's end, keeping only its start
    }
    if (!any) return CsvRecordOutcome::End;
    if (tooLong) return CsvRecordOutcome::TooLong;
    return CsvRecordOutcome::Record;
}

bool ReadCsvRecord(formats::TFastFile& file, std::string& line) {
    const CsvRecordOutcome outcome = ReadCsvRecordChecked(file, line);
    // The kept start is thrown away so that a cut record is not parsed as a whole one. The caller
    // cannot tell this case from a blank line; ReadCsvRecordChecked can.
    if (outcome == CsvRecordOutcome::TooLong) line.clear();
    return outcome != CsvRecordOutcome::End;
}

void TakeNotesCsvField(std::string& line, std::string& field) {
    core::NextCsvField(line, field);
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field.compare(i, kNotesCsvLineBreakMarker.size(), kNotesCsvLineBreakMarker) == 0) {
            out += "\r\n";
            // Moves on by seven, and the loop's own step makes it the marker's eight characters.
            i += kNotesCsvLineBreakMarker.size() - 1;
        } else if (static_cast<unsigned char>(field[i]) == 0xFF) {
            out += "\r\n";
        } else {
            out += field[i];
        }
    }
    field = std::move(out);
}

// `line` is taken by value because each TakeNotesCsvField call uses up its front. The calls must
// stay in header order, since a field is known only by its position.
void ParseNotesCsvLine(std::string_view fileNameOverride, std::string line, TNotesRecord& record) {
    ClearNotesRecord(record);
    // Appends 31 empty quoted fields, more than the fifteen taken below, so a short line runs into
    // empty fields and not out of text.
    for (int i = 0; i < 31; ++i) line += ",\"\"";
    std::string field;
    TakeNotesCsvField(line, field);
    // The file name field has been taken off the line even when the override replaces it;
    // otherwise every later field would shift by one.
    std::string name = fileNameOverride.empty() ? field : std::string(fileNameOverride);
    // A backslash is a legal character in a file name here, so a name that also holds "/" is left
    // alone. An override is never converted.
    if (fileNameOverride.empty() && name.find('/') == std::string::npos &&
        name.find('\\') != std::string::npos)
        name = core::BackslashesToSlashes(name);
    record.SetFileName(name);
    TakeNotesCsvField(line, field);
    record.SetCategory(field);
    TakeNotesCsvField(line, field);
    record.SetType1(field);
    TakeNotesCsvField(line, field);
    record.SetType2(field);
    TakeNotesCsvField(line, field);
    record.SetValue1(ToInt32(field));
    TakeNotesCsvField(line, field);
    record.SetValue2(ToInt32(field));
    TakeNotesCsvField(line, field);
    record.SetDatePhotoTaken(field);
    TakeNotesCsvField(line, field);
    record.SetKeywords(field);
    TakeNotesCsvField(line, field);
    record.SetNotes(field);
    TakeNotesCsvField(line, field);
    record.SetFileModifiedDate(ToInt32(field));
    TakeNotesCsvField(line, field);
    TFingerPrint fp;
    for (std::size_t i = 0; i < fp.Data.size(); ++i) {
        std::string piece;
        core::SplitAtComma(field, piece);
        // Only the low byte is kept, so 300 is stored as 44.
        fp.Data[i] = static_cast<std::uint8_t>(core::TextToInt(piece) & 0xFF);
    }
    SetNotesFingerprint(record, fp);
    TakeNotesCsvField(line, field);
    record.SetResX(ToInt32(field));
    TakeNotesCsvField(line, field);
    record.SetResY(ToInt32(field));
    TakeNotesCsvField(line, field);
    record.SetFileDate(ToInt32(field));
    TakeNotesCsvField(line, field);
    // The size is unsigned and so does not go through ToInt32, unlike the other numbers.
    record.SetFileSize(static_cast<std::uint32_t>(core::TextToInt(field)));
}

// Constructor and destructor are defined here because the header only declares TFastFile, and a
// unique_ptr needs the complete type to delete it.
TImportTextFile::TImportTextFile() = default;
TImportTextFile::~TImportTextFile() = default;

bool TImportTextFile::IsOpen() const {
    return File && File->IsOpen();
}

// May be called again after the file is closed, since the pointer is empty by then.
void TImportTextFile::Close() {
    if (File) File->Close();
    File.reset();
}

void RunWithImportFieldTable(
    const std::function<void(TImportTextFile& file, TDBFieldsTable& fields)>& routine) {
    TImportTextFile file;
    TDBFieldsTable fields{};
    // Declared after `file`, so it is destroyed first and `file` is still whole when the close
    // runs. As a destructor it also runs when the routine throws.
    struct Closer {
        TImportTextFile& f;
        ~Closer() {
            if (f.IsOpen()) f.Close();
        }
    } closer{file};
    if (routine) routine(file, fields);
}

}  // namespace database

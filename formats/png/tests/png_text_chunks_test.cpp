// png_text_chunks_test.cpp — text, compressed text and time chunks; the "Properties" text
// that carries a photo's EXIF block; bounded inflation of compressed text.
#include <gtest/gtest.h>

#include "formats/png/png_object.h"
#include "formats/png/tests/png_test_support.h"

using namespace formats;
using namespace png_test;

namespace {

// Checks the chunks both ways: a one-pixel gray file with the chunk under test is loaded, the
// object's fields are compared, and the saved file is cut into chunks again to compare bytes. The
// chunk sits between the header and the image data, whose single row is a filter byte and one
// sample. ZtxtData lays out compressed text data, and Find picks a chunk of the saved file. The
// bounded inflation is also called directly, without a file around it.
Bytes WithChunk(const std::string& type, const Bytes& data) {
    return PngBuilder().Header(1, 1, 8, 0).Chunk(type, data).ImageData({0, 7}).End().bytes();
}

// The compressed stream starts after the keyword, its closing zero and the method byte: at offset
// 6 for "Note".
Bytes ZtxtData(const std::string& keyword, std::uint8_t method, const Bytes& compressed) {
    Bytes d(keyword.begin(), keyword.end());
    d.push_back(0);
    d.push_back(method);
    d.insert(d.end(), compressed.begin(), compressed.end());
    return d;
}

// The result points into `chunks`, so the vector must outlive it; callers that go on using the
// pointer keep the vector in a local. The first match wins, and no match gives nullptr.
const ChunkView* Find(const std::vector<ChunkView>& chunks, const std::string& type) {
    for (const auto& c : chunks)
        if (c.type == type) return &c;
    return nullptr;
}

}  // namespace

// The EXIF block travels as the text of "Properties", one character per byte, zeros included.
TEST(PngText, PropertiesTextKeepsEveryByteValue) {
    std::string exif;
    // Gives 768 characters, each byte value three times, so a zero treated as the end of the text
    // would show at once.
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) exif.push_back(char(b));
    TPNGObject png;
    Load(png, WithChunk("pHYs", Bytes(9, 0)));
    png.AddTextChunk("Properties", exif);
    const Bytes saved = Save(png);

    TPNGObject back;
    Load(back, saved);
    const TChunktEXt* text = back.Chunks().FindChunk<TChunktEXt>("Properties");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), exif);
    // And it survives another load-and-save untouched.
    EXPECT_EQ(Save(back), saved);
}

TEST(PngText, TextChunkLayouts) {
    struct Case {
        const char* name;
        Bytes data;
        std::string keyword, text;
    };
    // Four bytes without a separator all become the keyword, whereas a chunk of only two bytes is
    // expected to give neither keyword nor text.
    const Case cases[] = {
        {"keyword and text", {'T', 'i', 't', 'l', 'e', 0, 'h', 'i'}, "Title", "hi"},
        {"two bytes", {'a', 'b'}, "", ""},
        {"no separator", {'a', 'b', 'c', 'd'}, "abcd", ""},
        {"empty text", {'a', 'b', 'c', 0}, "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPNGObject png;
        Load(png, WithChunk("tEXt", c.data));
        const auto* t = png.Chunks().FirstOfClass<TChunktEXt>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Keyword(), c.keyword);
        EXPECT_EQ(t->Text(), c.text);
    }
}

TEST(PngText, CompressedTextRoundTrip) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text.push_back(char('a' + (i * 7) % 26));
    TPNGObject png;
    Load(png, WithChunk("zTXt", ZtxtData("Properties", 0, Deflate(Bytes(text.begin(), text.end())))));
    // Found by the text class too.
    const TChunktEXt* t = png.Chunks().FindChunk<TChunktEXt>("Properties");
    ASSERT_NE(t, nullptr);
    // The lookup asked for TChunktEXt, yet the object must be the compressed class, which is
    // therefore found through its base.
    EXPECT_NE(dynamic_cast<const TChunkzTXt*>(t), nullptr);
    EXPECT_EQ(t->Text(), text);

    const auto chunks = ChunksOf(Save(png));
    const ChunkView* written = Find(chunks, "zTXt");
    ASSERT_NE(written, nullptr);
    ASSERT_GT(written->data.size(), 12u);
    // Twelve bytes are the ten letters of "Properties", the zero and the method. The stream after
    // them is compared inflated, so the test does not depend on the compression level used for
    // saving.
    EXPECT_EQ(Bytes(written->data.begin(), written->data.begin() + 12), ZtxtData("Properties", 0, {}));
    EXPECT_EQ(Inflate(Bytes(written->data.begin() + 12, written->data.end())),
              Bytes(text.begin(), text.end()));
}

TEST(PngText, EmptyCompressedTextIsSavedAsOneSpace) {
    TPNGObject png;
    Load(png, WithChunk("pHYs", Bytes(9, 0)));
    auto* z = png.Chunks().NewChunk<TChunkzTXt>();
    z->SetKeyword("Comment");
    const auto chunks = ChunksOf(Save(png));
    const ChunkView* written = Find(chunks, "zTXt");
    ASSERT_NE(written, nullptr);
    // The stream starts at 9: seven letters of "Comment", the zero and the method byte.
    EXPECT_EQ(Inflate(Bytes(written->data.begin() + 9, written->data.end())), (Bytes{' '}));
}

// Text the program cannot inflate loads empty, and its bytes are written back as they were.
TEST(PngText, UndecodedCompressedTextIsKeptAsRead) {
    const Bytes sample = {'x', 'y', 'z'};
    const Bytes cut = Deflate(Bytes(3000, 'q'));
    struct Case {
        const char* name;
        Bytes data;
    };
    // The first case holds an intact stream, so the method byte alone must make it undecoded. The
    // last keeps only six bytes of a valid stream.
    const Case cases[] = {
        {"unknown method", ZtxtData("Note", 1, Deflate(sample))},
        {"stream asking for a dictionary", ZtxtData("Note", 0, {0x78, 0xBB, 0, 0, 0, 1, 0x63, 0})},
        {"damaged stream", ZtxtData("Note", 0, {0x78, 0x9C, 0xFF, 0xFF, 0x00})},
        {"cut stream", ZtxtData("Note", 0, Bytes(cut.begin(), cut.begin() + 6))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPNGObject png;
        Load(png, WithChunk("zTXt", c.data));
        const auto* z = png.Chunks().FirstOfClass<TChunkzTXt>();
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->Keyword(), "Note");
        EXPECT_EQ(z->Text(), "");
        // Tells this state apart from a text that is really empty, which would be saved as one
        // space instead of the bytes read.
        EXPECT_TRUE(z->Undecoded());
        const auto chunks = ChunksOf(Save(png));
        const ChunkView* written = Find(chunks, "zTXt");
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->data, c.data);
    }
}

// A small chunk that would inflate to far more than any text stops at the cap.
TEST(PngText, CompressedTextBombIsBounded) {
    z_stream s{};
    deflateInit(&s, 1);
    Bytes out(2 << 20);
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    const Bytes zeros(1 << 20, 0);
    // The same 1 MiB block is fed 256 times; only the last call passes Z_FINISH, which writes out
    // the end of the stream.
    for (int i = 0; i < 256; ++i) {  // 256 MiB of zeros
        s.next_in = const_cast<std::uint8_t*>(zeros.data());
        s.avail_in = uInt(zeros.size());
        deflate(&s, i == 255 ? Z_FINISH : Z_NO_FLUSH);
    }
    out.resize(out.size() - s.avail_out);
    deflateEnd(&s);
    // The buffer holds 2097152 bytes, so a size below this limit also shows that the output did
    // not fill it.
    ASSERT_LT(out.size(), 2000000u);

    std::string text, error;
    EXPECT_FALSE(InflateText(out.data(), out.size(), text, error));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(error.empty());

    TPNGObject png;
    Load(png, WithChunk("zTXt", ZtxtData("Properties", 0, out)));
    const auto* z = png.Chunks().FirstOfClass<TChunkzTXt>();
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->Undecoded());
    EXPECT_EQ(z->Text(), "");

    // Below the cap all of it comes out.
    const Bytes small = Deflate(Bytes(100000, 'a'));
    EXPECT_TRUE(InflateText(small.data(), small.size(), text, error));
    EXPECT_EQ(text.size(), 100000u);
    // The last argument is the cap: 100000 characters against 99999 is one too many and must fail.
    EXPECT_FALSE(InflateText(small.data(), small.size(), text, error, 99999));
}

TEST(PngTime, SevenBytesReadAndWriteBack) {
    // The year takes two bytes, high one first: 0x07D9 is 7 * 256 + 217 = 2009. The others take
    // one each, as 0x1F for day 31.
    const Bytes stamp = {0x07, 0xD9, 0x0C, 0x1F, 0x17, 0x3B, 0x3B};
    TPNGObject png;
    Load(png, WithChunk("tIME", stamp));
    const auto* t = png.Chunks().FirstOfClass<TChunktIME>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Year, 2009);
    EXPECT_EQ(t->Month, 12);
    EXPECT_EQ(t->Day, 31);
    EXPECT_EQ(t->Hour, 23);
    EXPECT_EQ(t->Minute, 59);
    EXPECT_EQ(t->Second, 59);
    TPNGObject copy;
    copy.Assign(&png);
    EXPECT_EQ(Find(ChunksOf(Save(copy)), "tIME")->data, stamp);

    TPNGObject shortTime;
    // Six bytes are one too few. The fields stay zero and seven zeros are saved, so the short data
    // is not kept, unlike text that cannot be inflated.
    Load(shortTime, WithChunk("tIME", Bytes(6, 9)));
    EXPECT_EQ(shortTime.Chunks().FirstOfClass<TChunktIME>()->Year, 0);
    EXPECT_EQ(Find(ChunksOf(Save(shortTime)), "tIME")->data, Bytes(7, 0));
}

#include <gtest/gtest.h>

#include <zip.h>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "common/error.h"
#include "intake/ingest.h"
#include "intake/zip_archive.h"
#include "support/files.h"
#include "support/peak_memory.h"
#include "support/print.h"
#include "support/zip_bombs.h"

using namespace corvane;
using corvane::test::fake_pdf;
using corvane::test::write_file;
using corvane::test::write_zip;

namespace {

// A member the stand-in reader reads: a PDF header line, then what it holds.
QByteArray pdf(const QByteArray& holds) {
    // The header line matters: a member without one is set aside before the reader is called, so
    // its text would never be seen.
    return "%PDF-1.7\n" + holds;
}

// Sets a member's compression method in both its local and its central header.
void patch_method(QByteArray& zip, quint16 method) {
    // The method is a two-byte field, low byte first, 8 bytes into the local header and 10 into
    // the central one. Both must change, or the two headers would contradict each other.
    for (auto [sig, offset] : {std::pair{"PK\x03\x04", 8}, std::pair{"PK\x01\x02", 10}}) {
        // This finds the first match, so in an archive of several members just the first would be
        // patched. A failed assertion below leaves this helper, not the calling test.
        qsizetype at = zip.indexOf(sig);
        ASSERT_GE(at, 0);
        zip[at + offset] = char(method & 0xff);
        zip[at + offset + 1] = char(method >> 8);
    }
}

class ZipTest : public ::testing::Test {
  protected:
    // An empty folder name turns the parse cache off, so results come from the reader each test
    // passes and not from an earlier read.
    void SetUp() override { set_cache_dir({}); }
    QString at(const QString& rel) const { return dir.filePath(rel); }
    QTemporaryDir dir;
};

}  // namespace

// The month is taken from the archive's folder, 2025-05, although the member's own path says
// 2025-06. Suffixes match in either case, and the directory entry, sales.csv and readme.txt leave
// neither a statement nor a skipped entry.
TEST_F(ZipTest, MembersAreRoutedAndTakeTheArchivesMonth) {
    write_zip(at("2025-05/arch.zip"), {{"sub/", {}},
                                       {"sub/2025-06/x.pdf", pdf("app=ninja inv=9")},
                                       {"orders.XLSX", "x"},
                                       {"old.xls", "x"},
                                       {"sales.csv", "x"},
                                       {"readme.txt", "x"},
                                       {"scan.PDF", pdf("skip=unreadable: no text layer (scanned PDF)")}});
    write_file(at("2025-05/loose.pdf"), "app=ninja inv=9");  // the member's twin, met at the final reduction

    // The loose file lacks the header line, so its bytes differ from the member's and the invoice
    // number is what makes them duplicates. The archive is listed first, so its copy is kept.
    IngestResult r = ingest_with({at("2025-05")}, {}, fake_pdf);
    const QString arch = at("2025-05/arch.zip");
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0].file, arch + "::sub/2025-06/x.pdf");
    EXPECT_EQ(r.statements[0].month, "2025-05");
    ASSERT_EQ(r.skipped.size(), 4u);
    EXPECT_EQ(r.skipped[0], (Skipped{arch + "::orders.XLSX", test::reason_of("orders"), {}}));
    EXPECT_EQ(r.skipped[1], (Skipped{arch + "::old.xls", test::reason_of("orders"), {}}));
    EXPECT_EQ(r.skipped[2],
              (Skipped{arch + "::scan.PDF", test::reason_of("unreadable: no text layer (scanned PDF)"), {}}));
    EXPECT_EQ(
        r.skipped[3],
        (Skipped{at("2025-05/loose.pdf"), test::reason_of("duplicate: same invoice number as x.pdf"), {}}));
}

TEST_F(ZipTest, DamageKeepsWhatEarlierMembersGave) {
    write_zip(at("a.zip"),
              {{"one.pdf", pdf("app=jahez inv=1")}, {"two.pdf", pdf("app=jahez inv=2 PAYLOAD")}});
    QFile f(at("a.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.replace("PAYLOAD", "PAYLOAX");  // the second member's stored data no longer fits its CRC
    // Reading left the position at the end, so without the seek the bytes would be appended. The
    // file isn't truncated either, which is why the replacement has the same length as the text it
    // replaces.
    f.seek(0);
    f.write(bytes);
    f.close();
    write_file(at("empty.zip"), "");
    write_file(at("text.zip"), "plain text named as an archive");

    IngestResult r = ingest_with({at("a.zip"), at("empty.zip"), at("text.zip")}, {}, fake_pdf);
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0].invoice_no, "1");
    ASSERT_EQ(r.skipped.size(), 3u);
    // The entry names the archive and not the damaged member, while the statement from one.pdf
    // stays.
    EXPECT_EQ(r.skipped[0], (Skipped{at("a.zip"), test::reason_of("unreadable: bad zip"), {}}));
    EXPECT_EQ(r.skipped[1], (Skipped{at("empty.zip"), test::reason_of("unreadable: bad zip"), {}}));
    EXPECT_EQ(r.skipped[2], (Skipped{at("text.zip"), test::reason_of("unreadable: bad zip"), {}}));
}

// Unlike damage, a method that can't be unpacked is no reason to skip the archive: the read throws
// an Error that names the member.
TEST_F(ZipTest, AnUnsupportedMethodEndsTheRead) {
    write_zip(at("m.zip"), {{"x.pdf", pdf("app=jahez inv=1")}});
    QFile f(at("m.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    patch_method(bytes, 97);
    f.seek(0);
    f.write(bytes);
    f.close();
    try {
        ingest_with({at("m.zip")}, {}, fake_pdf);
        FAIL() << "the read should have ended";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("m.zip::x.pdf")) << e.what();
    }
}

TEST_F(ZipTest, AnEncryptedMemberEndsTheRead) {
    // The second argument asks about encrypting; a libzip built without it couldn't make the
    // archive this test needs.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "this libzip cannot encrypt";
    const QByteArray path = QFile::encodeName(at("e.zip"));
    int err = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    static const char body[] = "%PDF-1.7\napp=jahez inv=1";
    // libzip doesn't copy the buffer and reads it when the archive is closed, so body has to live
    // until then. The size leaves out the terminating null byte.
    zip_int64_t idx = zip_file_add(z, "x.pdf", zip_source_buffer(z, body, sizeof body - 1, 0), 0);
    ASSERT_EQ(zip_file_set_encryption(z, idx, ZIP_EM_AES_256, "secret"), 0);
    ASSERT_EQ(zip_close(z), 0);
    try {
        ingest_with({at("e.zip")}, {}, fake_pdf);
        FAIL() << "the read should have ended";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("e.zip::x.pdf")) << e.what();
    }
}

TEST_F(ZipTest, AParserFailureEndsTheRead) {
    write_zip(at("p.zip"), {{"x.pdf", pdf("boom")}});
    auto failing = [](const PdfInput&, const QString&) -> PdfResult {
        throw std::runtime_error("parser broke");
    };
    // The header line gets the member as far as the reader, whose exception must come out with its
    // type unchanged.
    EXPECT_THROW(ingest_with({at("p.zip")}, {}, failing), std::runtime_error);
}

TEST_F(ZipTest, AMemberThatDoesNotBeginLikeAPdfIsSetAsideUnwritten) {
    // PDF readers look for the header within the first 1024 bytes; what the PDF reader says of a file
    // that has none, a member gets without being written out.
    const QByteArray late = QByteArray(1019, ' ') + "%PDF-1.4 app=jahez inv=2";
    // After 1019 blanks the five bytes "%PDF-" end at byte 1024, the last one searched; after 1020
    // they end at byte 1025, one too late.
    const QByteArray too_late = QByteArray(1020, ' ') + "%PDF-1.4 app=jahez inv=3";
    write_zip(at("a.zip"), {{"first.pdf", pdf("app=jahez inv=1")},
                            {"late.pdf", late},
                            {"too-late.pdf", too_late},
                            {"text.pdf", "app=jahez inv=4"},
                            {"empty.pdf", ""}});
    QStringList read;
    auto reader = [&](const PdfInput& pdf, const QString& display) {
        read << display.section("::", 1);
        return fake_pdf(pdf, display);
    };
    IngestResult r = ingest_with({at("a.zip")}, {}, reader);
    EXPECT_EQ(read, QStringList({"first.pdf", "late.pdf"}));
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.statements[1].invoice_no, "2");

    write_file(at("loose/too-late.pdf"), too_late);
    write_file(at("loose/text.pdf"), "app=jahez inv=4");
    write_file(at("loose/empty.pdf"), "");
    const QString arch = at("a.zip");
    // The expected reasons come from the real PDF reader run on loose files with the same bytes,
    // so the two wordings can't drift apart.
    const std::vector<Skipped> want = {
        {arch + "::too-late.pdf", parse_pdf(at("loose/too-late.pdf")).skipped.value().reason, {}},
        {arch + "::text.pdf", parse_pdf(at("loose/text.pdf")).skipped.value().reason, {}},
        {arch + "::empty.pdf", parse_pdf(at("loose/empty.pdf")).skipped.value().reason, {}},
    };
    // Fixed texts catch a change that would alter both sides of the comparison alike.
    EXPECT_EQ(want[0].reason.text(), "unreadable: not a PDF document");
    EXPECT_EQ(want[2].reason.text(), "unreadable: the file is empty");
    EXPECT_EQ(r.skipped, want);
}

TEST_F(ZipTest, BombsEndTheArchiveSoonAndKeepWhatCameBefore) {
    // Small limits stand for the real ones, which are as far above a real invoice.
    const ZipLimits limits{1 << 20, 4 << 20};
    // Blocks of 64 KiB are repeated to size: 1024 of them make 64 MiB, far over the 1 MiB member
    // limit, and 8 make 512 KiB, which is under it.
    const QByteArray zeros(64 << 10, '\0');
    const QString arch = at("bomb.zip");
    const Skipped bad_zip{arch, test::reason_of("unreadable: bad zip"), {}};
    const Skipped no_pdf{arch + "::shared.pdf", test::reason_of("unreadable: not a PDF document"), {}};
    const std::pair<QString, test::Pieces> good = {"good.pdf", test::once(pdf("app=jahez inv=1"))};
    std::vector<std::pair<QString, test::Pieces>> distinct = {good};
    for (int i = 0; i < 20; ++i)
        distinct.push_back({QString("part-%1.pdf").arg(i), test::repeated("%PDF-1.7\n", zeros, 8)});
    struct Case {
        const char* what;
        std::vector<std::pair<QString, test::Pieces>> members;
        int overlapping;  // directory entries added that share the last member's data
        std::vector<Skipped> skipped;
        int reads;  // of the reader, the good member's included
    };
    // A large PDF member has to be unpacked and so hits the limit, but zeros are refused by their
    // beginning, which is why that archive isn't called bad. In the third case 512 KiB goes eight
    // times into 4 MiB, giving at most nine reads with the good member.
    const Case cases[] = {
        {"a PDF member that inflates to 64 MiB",
         {good,
          {"bomb.pdf", test::repeated("%PDF-1.7\n", zeros, 1024)},
          {"after.pdf", test::once(pdf("app=jahez inv=2"))}},
         0,
         {bad_zip},
         1},
        {"a member of zeros that inflates to 64 MiB",
         {good, {"shared.pdf", test::repeated({}, zeros, 1024)}},
         0,
         {no_pdf},
         1},
        {"20 PDF members of 512 KiB, 10 MiB in all", distinct, 0, {bad_zip}, 1 + (4 << 20) / (512 << 10)},
        {"5,000 entries that share one PDF member",
         {good, {"shared.pdf", test::once(pdf("app=jahez inv=3"))}},
         5000,
         {bad_zip},
         2},
        {"5,000 entries that share one member of 512 KiB of zeros",
         {good, {"shared.pdf", test::repeated({}, zeros, 8)}},
         5000,
         {no_pdf, bad_zip},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_deflated_zip(arch, c.members);
        if (c.overlapping > 0) test::add_overlapping_entries(arch, c.overlapping, "copy-");
        // The archive itself is small, so large files or memory growth could come only from
        // unpacking it.
        ASSERT_LT(QFileInfo(arch).size(), 1 << 20);

        int reads = 0;
        qint64 largest_file = 0, most_files = 0;
        // The member's file is measured while the reader runs, when it is sure to be on disk.
        // Members other than good.pdf give an empty result, which adds neither a statement nor a
        // skipped entry.
        auto reader = [&](const PdfInput& pdf, const QString& display) {
            const std::filesystem::path& path = pdf.file;
            ++reads;
            largest_file = std::max(largest_file, QFileInfo(path).size());
            most_files =
                std::max<qint64>(most_files, QDir(QFileInfo(path).path()).entryList(QDir::Files).size());
            return display.endsWith("::good.pdf") ? fake_pdf(pdf, display) : PdfResult{};
        };
        // Measuring starts after the archive is built, so that building it doesn't count towards
        // the growth.
        test::PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        IngestResult r;
        read_zip({native_path(arch), arch}, reader, r, limits);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_LT(memory.growth(), test::memory_bound(64 << 20));

        ASSERT_EQ(r.statements.size(), 1u);
        EXPECT_EQ(r.statements[0].invoice_no, "1");
        EXPECT_EQ(r.skipped, c.skipped);
        EXPECT_LE(reads, c.reads);
        EXPECT_LE(largest_file, limits.member_bytes);
        // One file in the folder at each call means that a member's file is gone before the next
        // is handed over.
        EXPECT_EQ(most_files, 1);
    }
}

// Pins the defaults at 256 MiB a member and 1 GiB an archive, the same one-to-four ratio as the
// small limits used above.
TEST(ZipLimits, AreFarAboveAnyInvoice) {
    EXPECT_EQ(ZipLimits{}.member_bytes, 256LL * 1024 * 1024);
    EXPECT_EQ(ZipLimits{}.archive_bytes, 1024LL * 1024 * 1024);
}

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <zip.h>

#include "common/error.h"
#include "intake/ingest.h"
#include "support/files.h"

using namespace corvane;
using corvane::test::fake_pdf;
using corvane::test::write_file;
using corvane::test::write_zip;

namespace {

// Sets a member's compression method in both its local and its central header.
void patch_method(QByteArray& zip, quint16 method) {
    for (auto [sig, offset] : {std::pair{"PK\x03\x04", 8}, std::pair{"PK\x01\x02", 10}}) {
        qsizetype at = zip.indexOf(sig);
        ASSERT_GE(at, 0);
        zip[at + offset] = char(method & 0xff);
        zip[at + offset + 1] = char(method >> 8);
    }
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override { set_cache_dir({}); }
    QString at(const QString& rel) const { return dir.filePath(rel); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ZipTest, MembersAreRoutedAndTakeTheArchivesMonth) {
    write_zip(at("2025-05/arch.zip"), {{"sub/", {}},
                                       {"sub/2025-06/x.pdf", "app=ninja inv=9"},
                                       {"orders.XLSX", "x"},
                                       {"old.xls", "x"},
                                       {"sales.csv", "x"},
                                       {"readme.txt", "x"},
                                       {"scan.PDF", "skip=unreadable: no text layer (scanned PDF)"}});
    write_file(at("2025-05/loose.pdf"), "app=ninja inv=9");  // the member's twin, met at the final reduction

    IngestResult r = ingest_with({at("2025-05")}, {}, fake_pdf);
    const QString arch = at("2025-05/arch.zip");
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0].file, arch + "::sub/2025-06/x.pdf");
    EXPECT_EQ(r.statements[0].month, "2025-05");
    ASSERT_EQ(r.skipped.size(), 4u);
    EXPECT_EQ(r.skipped[0], (Skipped{arch + "::orders.XLSX", "orders", {}}));
    EXPECT_EQ(r.skipped[1], (Skipped{arch + "::old.xls", "orders", {}}));
    EXPECT_EQ(r.skipped[2], (Skipped{arch + "::scan.PDF", "unreadable: no text layer (scanned PDF)", {}}));
    EXPECT_EQ(r.skipped[3], (Skipped{at("2025-05/loose.pdf"), "duplicate: same invoice number as x.pdf", {}}));
}

TEST_F(ZipTest, DamageKeepsWhatEarlierMembersGave) {
    write_zip(at("a.zip"), {{"one.pdf", "app=jahez inv=1"}, {"two.pdf", "app=jahez inv=2 PAYLOAD"}});
    QFile f(at("a.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.replace("PAYLOAD", "PAYLOAX");  // the second member's stored data no longer fits its CRC
    f.seek(0);
    f.write(bytes);
    f.close();
    write_file(at("empty.zip"), "");
    write_file(at("text.zip"), "plain text named as an archive");

    IngestResult r = ingest_with({at("a.zip"), at("empty.zip"), at("text.zip")}, {}, fake_pdf);
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0].invoice_no, "1");
    ASSERT_EQ(r.skipped.size(), 3u);
    EXPECT_EQ(r.skipped[0], (Skipped{at("a.zip"), "unreadable: bad zip", {}}));
    EXPECT_EQ(r.skipped[1], (Skipped{at("empty.zip"), "unreadable: bad zip", {}}));
    EXPECT_EQ(r.skipped[2], (Skipped{at("text.zip"), "unreadable: bad zip", {}}));
}

TEST_F(ZipTest, AnUnsupportedMethodEndsTheRead) {
    write_zip(at("m.zip"), {{"x.pdf", "app=jahez inv=1"}});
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
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "this libzip cannot encrypt";
    const QByteArray path = QFile::encodeName(at("e.zip"));
    int err = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    static const char body[] = "app=jahez inv=1";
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
    write_zip(at("p.zip"), {{"x.pdf", "boom"}});
    auto failing = [](const QString&, const QString&) -> PdfResult { throw std::runtime_error("parser broke"); };
    EXPECT_THROW(ingest_with({at("p.zip")}, {}, failing), std::runtime_error);
}

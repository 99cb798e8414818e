/*
 * Checks the catalogue of interface texts and the functions that read it, in Arabic, English and
 * French. Two tests walk the whole catalogue, comparing its keys with a fixed list and the
 * placeholders of the three texts with each other. The others set a language with set_lang and
 * then compare what tr, tr_count, plural_form or lang returns with exact strings. tr and tr_count
 * take no language argument and read the process-wide one, so set_lang has to come before them,
 * and the fixture puts Arabic back around each test.
 */
#include "shell/i18n.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>
#include <tuple>

namespace corvane {
namespace {

// The language is process-wide; every test starts and ends in Arabic.
class I18n : public ::testing::Test {
  protected:
    // A language left behind by other code in the same process would otherwise decide what tr
    // returns in a test body that has not yet called set_lang.
    void SetUp() override { set_lang("ar"); }
    // GoogleTest runs this after a failed check too, so the loops below can end on whichever
    // language their last row set without restoring it themselves.
    void TearDown() override { set_lang("ar"); }
};

// Gives the distinct {name} marks of a text, braces included: "Reading {a} of {b}: {n}" yields
// {a}, {b} and {n}. Being a set, it forgets order and repeats, so a translation may move a
// placeholder or use it twice and still compare equal. A text without marks gives an empty set.
QSet<QString> placeholders(const QString& text) {
    // Only lower-case letters between braces count. A placeholder named with a digit, a capital or
    // an underscore would not be found here, and the comparison of translations would then pass
    // over it. Static, so the pattern is built once and not for each text.
    static const QRegularExpression rx(QStringLiteral("\\{[a-z]+\\}"));
    QSet<QString> found;
    // captured() without an index is the whole match, so the braces stay in the set. The removal
    // of "{n}" in the translation test relies on that.
    for (auto it = rx.globalMatch(text); it.hasNext();) found.insert(it.next().captured());
    return found;
}

// The list and the catalogue must agree in both directions, so adding, renaming or removing a
// catalogue key means changing this list as well. Plural texts are listed form by form, and a form
// missing here, such as unbalanced_docs_zero, must be missing from the catalogue too.
TEST_F(I18n, CatalogueHoldsEveryKeyOnceWithThreeTexts) {
    // The keys other parts of the program look up.
    const QStringList keys = {"title",
                              "add_files",
                              "add_folder",
                              "clear",
                              "drop_here",
                              "reading",
                              "tab_summary",
                              "tab_monthly",
                              "tab_branches",
                              "tab_docs",
                              "tab_notes",
                              "export_xlsx",
                              "export_pdf",
                              "settings",
                              "about",
                              "dev_free",
                              "dev_site",
                              "dev_apps",
                              "dev_fb",
                              "dev_version",
                              "about_text",
                              "dark",
                              "light",
                              "app",
                              "month",
                              "branch",
                              "all_apps",
                              "all_months",
                              "sales",
                              "orders",
                              "commission",
                              "delivery_offer",
                              "payment_fees",
                              "ads",
                              "other",
                              "vat",
                              "total_ded",
                              "ded_pct",
                              "comm_rate",
                              "net100",
                              "docs",
                              "flags",
                              "no_sales",
                              "file",
                              "kind",
                              "invoice_no",
                              "period",
                              "period_from",
                              "period_to",
                              "ex_vat",
                              "detail",
                              "status",
                              "ok",
                              "kind_invoice",
                              "kind_ads_invoice",
                              "kind_payout",
                              "kind_orders",
                              "reason_duplicate",
                              "reason_summary",
                              "reason_statement",
                              "reason_orders",
                              "reason_unknown",
                              "reason_unreadable",
                              "export_done",
                              "nothing",
                              "export_failed",
                              "tip_months_with_sales",
                              "short_ded_pct",
                              "short_comm_rate",
                              "short_net100",
                              "short_sales",
                              "short_delivery_offer",
                              "short_payment_fees",
                              "short_other",
                              "short_total_ded",
                              "no_sales_known",
                              "list_separator",
                              "empty_title",
                              "empty_what",
                              "empty_ways",
                              "trend_title",
                              "trend_point",
                              "branch_map",
                              "save",
                              "cancel",
                              "reread",
                              "report_title",
                              "generated",
                              "vat_note",
                              "report_months_note",
                              "unallocated",
                              "branch_map_help",
                              "doc_mismatch",
                              "alert_over_contract",
                              "alert_no_sales",
                              "warning_sum_mismatch",
                              "warning_vat_mismatch",
                              "warning_deductions_mismatch",
                              "warning_branches_mismatch",
                              "write_disk_full",
                              "write_no_permission",
                              "write_in_use",
                              "write_no_folder",
                              "write_other",
                              "unbalanced_docs_one",
                              "unbalanced_docs_two",
                              "unbalanced_docs_few",
                              "unbalanced_docs_many",
                              "unbalanced_docs_other",
                              "contract_rates",
                              "no_agreement",
                              "over_contract_alerts_one",
                              "over_contract_alerts_two",
                              "over_contract_alerts_few",
                              "over_contract_alerts_many",
                              "over_contract_alerts_other",
                              "read_docs_zero",
                              "read_docs_one",
                              "read_docs_two",
                              "read_docs_few",
                              "read_docs_many",
                              "read_docs_other",
                              "set_aside_zero",
                              "set_aside_one",
                              "set_aside_two",
                              "set_aside_few",
                              "set_aside_many",
                              "set_aside_other",
                              "dup_warning_one",
                              "dup_warning_two",
                              "dup_warning_few",
                              "dup_warning_many",
                              "dup_warning_other",
                              "detail_identical_copy",
                              "detail_same_invoice_no",
                              "detail_same_document",
                              "detail_no_text_layer",
                              "detail_bad_zip",
                              "detail_not_pdf",
                              "detail_empty_file",
                              "detail_password",
                              "detail_cannot_open",
                              "detail_damaged",
                              "detail_no_pages",
                              "detail_page_unreadable",
                              "detail_page_too_large",
                              "detail_document_too_large",
                              "detail_missing_file",
                              "detail_not_a_file",
                              "detail_no_app",
                              "detail_summary",
                              "detail_orders",
                              "detail_message",
                              "detail_system",
                              "tip_shortcut",
                              "a11y_language",
                              "a11y_theme",
                              "a11y_app_filter",
                              "a11y_month_filter",
                              "a11y_progress",
                              "a11y_tabs",
                              "a11y_chart",
                              "a11y_chart_app",
                              "a11y_list_separator",
                              "a11y_chart_app_plain",
                              "open_file",
                              "open_folder",
                              "open_failed"};
    // Asking key by key names each missing one in the failure, and also tests has_key itself on
    // keys that exist.
    for (const QString& k : keys) EXPECT_TRUE(has_key(k)) << k.toStdString();

    // A lookup by key cannot reveal that a key is stored twice, so the entries are walked one by
    // one and remembered here.
    QSet<QString> seen;
    for (const auto& [key, texts] : catalogue()) {
        EXPECT_FALSE(seen.contains(key)) << "duplicate " << key.toStdString();
        seen.insert(key);
        // Trimming first makes a text of nothing but spaces count as empty. This holds for the
        // separators too: list_separator needs at least one visible character in each language.
        for (const QString& t : texts) EXPECT_FALSE(t.trimmed().isEmpty()) << key.toStdString();
    }
    // Catches the other direction: a catalogue key that the list does not name. A key repeated in
    // the list itself would go unnoticed, since the set folds it into one.
    EXPECT_EQ(seen, QSet<QString>(keys.begin(), keys.end()));
}

// Guards against a translation that drops or misspells a placeholder, which would lose a value or
// leave a raw {name} on screen. English is the reference for both other languages.
TEST_F(I18n, TranslationsKeepEveryPlaceholder) {
    // A count's form for one, two or none may say its number in words ("مستندان", "One document"): only
    // there may {n} be left out.
    static const QRegularExpression worded(QStringLiteral("_(zero|one|two)$"));
    for (const auto& [key, texts] : catalogue()) {
        // The texts are stored by position: 0 is Arabic, 1 English, 2 French. A catalogue row
        // written in another order would be reported under the wrong language here.
        QSet<QString> english = placeholders(texts[1]), arabic = placeholders(texts[0]),
                      french = placeholders(texts[2]);
        // {n} is taken out of all three sets, so one language may spell the number while another
        // prints it. Other placeholders in these forms must still match, and the few, many and
        // other forms must agree on {n} as well.
        if (worded.match(key).hasMatch())
            for (QSet<QString>* set : {&english, &arabic, &french}) set->remove(QStringLiteral("{n}"));
        // Equality fails on an extra placeholder as well as on a missing one.
        EXPECT_EQ(arabic, english) << key.toStdString() << " (ar)";
        EXPECT_EQ(french, english) << key.toStdString() << " (fr)";
    }
}

// Pins the exact wording of a few texts, so rewording one of them in the catalogue means changing
// its row here.
TEST_F(I18n, FixedTexts) {
    struct Case {
        const char* lang;
        const char* key;
        // An empty list stands for a text that is shown without any values filled in.
        TrValues values;
        const char* expected;
    };
    const Case cases[] = {
        {"fr", "reading", {{"a", "1"}, {"b", "4"}, {"n", "x.pdf"}}, "Lecture 1 sur 4 : x.pdf"},
        {"ar", "export_done", {{"p", "/tmp/r.xlsx"}}, "تم الحفظ: /tmp/r.xlsx"},
        {"ar", "tab_summary", {}, "الملخص"},
        {"ar", "tab_monthly", {}, "شهريًا"},
        {"ar", "tab_branches", {}, "الفروع"},
        {"ar", "tab_docs", {}, "المستندات"},
        {"ar", "tab_notes", {}, "ملاحظات"},
        // Used as data elsewhere: a branch name and the no-sales alert.
        {"ar", "unallocated", {}, "(غير موزع على فرع)"},
        {"ar", "no_sales", {}, "لا توجد مبيعات في المستندات"},
        {"en",
         "branch_map_help",
         {},
         "One per line: word or regex = branch name. Example: munsiyah|king fahd = Riyadh"},
    };
    for (const Case& c : cases) {
        // Neighbouring rows differ in language, so it is set for each row and not once before the
        // loop.
        set_lang(c.lang);
        // The expected texts are UTF-8 bytes in plain char strings, so they are decoded explicitly
        // before the comparison.
        EXPECT_EQ(tr(c.key, c.values), QString::fromUtf8(c.expected)) << c.lang << " " << c.key;
    }
}

// The workbook's fixed headers are the same texts in every language.
TEST_F(I18n, FixedHeadersReadTheSameInEveryLanguage) {
    // These texts already hold the wording meant for every reader, so the three language slots of
    // each key must be changed together.
    const std::pair<const char*, const char*> cases[] = {
        {"period_from", "من/From"}, {"period_to", "إلى/To"}, {"ex_vat", "Ex VAT"}};
    for (const auto& [key, text] : cases) {
        for (const char* code : {"ar", "en", "fr"}) {
            set_lang(code);
            EXPECT_EQ(tr(key), QString::fromUtf8(text)) << key << " " << code;
        }
    }
}

TEST_F(I18n, Placeholders) {
    set_lang("en");
    // Without values the text comes back as stored.
    EXPECT_EQ(tr("reading"), "Reading {a} of {b}: {n}");
    // Names the text does not use are ignored; a value holding braces is not filled in again.
    EXPECT_EQ(tr("export_done", {{"x", "1"}, {"p", "{p} and {x}"}}), "Saved: {p} and {x}");
    // {n} is given first and its value contains {a}. Filling the names one after another over the
    // whole text would turn the file name into "1.pdf"; the expected "{a}.pdf" requires that
    // inserted values are not scanned again.
    EXPECT_EQ(tr("reading", {{"n", "{a}.pdf"}, {"a", "1"}, {"b", "2"}}), "Reading 1 of 2: {a}.pdf");
}

// A count agrees with its noun: Arabic has six forms, chosen by the last two digits past 100.
TEST_F(I18n, CountsTakeTheirLanguagesPluralForm) {
    struct Case {
        const char* lang;
        long long n;
        // The form the language's rule picks, which is not always the form whose text is shown:
        // Arabic 0 picks "zero", yet unbalanced_docs shows its "other" text.
        const char* form;
        const char* text;  // of unbalanced_docs
    };
    // The Arabic rows sit on both sides of each change of form: 2 and 3, 10 and 11, 99 and 100,
    // 102 and 103. Past 100 the remainder decides: 103 leaves 3 and is "few", 111 leaves 11 and is
    // "many". Remainders 0 and 2 give "other", so 102 does not take the dual that 2 takes.
    const Case cases[] = {
        {"ar", 1, "one", "مستند واحد لا تتطابق أرقامه — راجع تبويب الملاحظات"},
        {"ar", 2, "two", "مستندان لا تتطابق أرقامهما — راجع تبويب الملاحظات"},
        {"ar", 3, "few", "3 مستندات لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"ar", 10, "few", "10 مستندات لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"ar", 11, "many", "11 مستندًا لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"ar", 99, "many", "99 مستندًا لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"ar", 100, "other", "100 مستند لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"ar", 102, "other", "102 مستند لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"ar", 103, "few", "103 مستندات لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"ar", 111, "many", "111 مستندًا لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        // No zero form in the catalogue: the other form stands in.
        {"ar", 0, "zero", "0 مستند لا تتطابق أرقامها — راجع تبويب الملاحظات"},
        {"en", 1, "one", "One document does not add up — see Notes"},
        {"en", 2, "other", "2 documents do not add up — see Notes"},
        {"en", 0, "other", "0 documents do not add up — see Notes"},
        {"fr", 1, "one", "Un document ne tombe pas juste — voir Notes"},
        {"fr", 2, "other", "2 documents ne tombent pas juste — voir Notes"},
        {"fr", 11, "other", "11 documents ne tombent pas juste — voir Notes"},
    };
    for (const Case& c : cases) {
        set_lang(c.lang);
        // plural_form is told the language, while tr_count in the next check follows the one set
        // above. Both are tested on the same row so that the two ways agree.
        EXPECT_EQ(plural_form(c.lang, c.n), c.form) << c.lang << " " << c.n;
        // The key is passed without its form; the catalogue stores the texts under names such as
        // unbalanced_docs_few.
        EXPECT_EQ(tr_count("unbalanced_docs", c.n), QString::fromUtf8(c.text)) << c.lang << " " << c.n;
    }
    // The number 2 tells the rules apart: Arabic gives "two", while English and French give
    // "other". The loop above ended in French, so this also shows that the code passed in decides,
    // not the current language.
    EXPECT_EQ(plural_form("de", 2), "two") << "an unknown code reads as Arabic, as set_lang does";

    // The read's summary and the duplicate warning agree with their counts too; French says 0 in the
    // singular.
    const std::tuple<const char*, const char*, long long, const char*> more[] = {
        {"ar", "read_docs", 0, "لم يُقرأ أي مستند."},
        {"ar", "read_docs", 1, "قُرئ مستند واحد."},
        {"ar", "read_docs", 3, "قُرئت 3 مستندات."},
        {"ar", "read_docs", 11, "قُرئ 11 مستندًا."},
        {"ar", "set_aside", 2, "استُبعد ملفان (مكرران أو ملخصان أو بيانات طلبات)."},
        {"ar", "dup_warning", 5,
         "جرى تجاهل 5 ملفات مكررة (وهي نسخ مطابقة تمامًا لملفات أخرى). راجع تبويب الملاحظات: إن كانت "
         "فواتير مختلفة في الأصل، فنزّلها من التطبيق مرة أخرى."},
        {"en", "read_docs", 1, "One document read."},
        {"en", "set_aside", 0, "0 files set aside (duplicate / summary / order data)."},
        {"fr", "read_docs", 0, "0 document lu."},
        {"fr", "set_aside", 4, "4 fichiers écartés (doublons / résumés / commandes)."},
    };
    for (const auto& [code, key, n, text] : more) {
        set_lang(code);
        // Unlike unbalanced_docs, read_docs has a zero form, so Arabic 0 reads as a sentence of
        // its own without a digit. English 0 takes the plural, "0 files", where French has "0
        // document".
        EXPECT_EQ(tr_count(key, n), QString::fromUtf8(text)) << code << " " << key << " " << n;
    }
}

// A missing key is no error: tr hands back the key itself, so a caller sees the raw name instead
// of an empty text.
TEST_F(I18n, MissingKeyComesBackUnchanged) {
    for (const char* lang : {"ar", "en"}) {
        set_lang(lang);
        // States what the checks below rest on. If kind_letter is ever added to the catalogue,
        // this line fails first and shows that another absent key is needed.
        EXPECT_FALSE(has_key("kind_letter"));
        EXPECT_EQ(tr("kind_letter"), "kind_letter");
        EXPECT_EQ(tr("kind_letter", {{"n", "5"}}), "kind_letter");
        // Values are filled into catalogue texts only. This key looks like a template and n is
        // supplied, yet it must not become "5 missing".
        EXPECT_EQ(tr("{n} missing", {{"n", "5"}}), "{n} missing");
    }
}

TEST_F(I18n, LanguageCodes) {
    // Codes match exactly: capitals, a trailing space and an empty string all count as unknown and
    // lead to Arabic.
    const std::pair<const char*, const char*> cases[] = {
        {"en", "en"}, {"fr", "fr"}, {"ar", "ar"}, {"de", "ar"}, {"", "ar"}, {"EN", "ar"}, {"en ", "ar"},
    };
    for (const auto& [code, expected] : cases) {
        // Starting from French shows that an unknown code really switches to Arabic. Without this
        // line, "de" right after "ar" would pass even if set_lang ignored codes it does not know.
        set_lang("fr");
        set_lang(code);
        EXPECT_EQ(lang(), expected) << '"' << code << '"';
    }
    set_lang("de");
    // lang() reporting "ar" does not prove that the texts follow, so one text is read as well
    // after an unknown code.
    EXPECT_EQ(tr("save"), QString::fromUtf8("حفظ"));
}

}  // namespace
}  // namespace corvane

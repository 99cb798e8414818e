/*
 * Turns message keys into text in Arabic, English or French, with named placeholders filled in and
 * the plural form chosen from a count. The constant rows of ENTRIES become QStrings in
 * catalogue(), index() maps each key to its row there, and tr() takes from that row the text at
 * the position held in current. tr_count() puts a plural suffix on the key and then goes through
 * tr(). The one state that changes is current, which set_lang() sets and both lang() and tr()
 * read. A text is handed out as a finished string, so a language change reaches only the calls
 * made after it, and text already on display has to be asked for again.
 */
#include "shell/i18n.h"

#include <QHash>
#include <algorithm>

namespace corvane {

namespace {

// One row of the table: a key and its three texts. The order of the fields is a contract, since
// the rows below are filled by position and catalogue() copies ar, en and fr to places 0, 1 and 2.
// Adjacent literals are joined by the language, which the long texts rely on; a comma lost between
// two texts would therefore merge them, shift the rest by one language and leave fr null, which
// shows as an empty text.
struct Entry {
    // Matched exactly, capitals included. Keys are also spelled out elsewhere, as in HEADERS of
    // the workbook, so a key renamed here has to be renamed there too, or tr() hands back the bare
    // key in place of the text. A counted message has one key per plural form, made of a stem, an
    // underscore and the form, as in read_docs_few.
    const char* key;
    const char* ar;
    const char* en;
    const char* fr;
};

// Literals are UTF-8; the table is turned into QStrings once, on first use.
constexpr Entry ENTRIES[] = {
    {"title", "Corvane", "Corvane", "Corvane"},
    {"add_files", "إضافة ملفات...", "Add files...", "Ajouter des fichiers..."},
    {"add_folder", "إضافة مجلد...", "Add folder...", "Ajouter un dossier..."},
    {"clear", "مسح الكل", "Clear all", "Tout effacer"},
    {"drop_here", "أفلت هنا فواتير التطبيقات (PDF / Excel / ZIP) أو مجلدًا كاملًا",
     "Drop app invoices (PDF / Excel / ZIP) or a whole folder here",
     "Déposez ici les factures des applications (PDF / Excel / ZIP) ou un dossier entier"},
    {"reading", "جارٍ قراءة {a} من {b}: {n}", "Reading {a} of {b}: {n}", "Lecture {a} sur {b} : {n}"},
    {"tab_summary", "الملخص", "Summary", "Résumé"},
    {"tab_monthly", "شهريًا", "Monthly", "Mensuel"},
    {"tab_branches", "الفروع", "Branches", "Succursales"},
    {"tab_docs", "المستندات", "Documents", "Documents"},
    {"tab_notes", "ملاحظات", "Notes", "Notes"},
    {"export_xlsx", "تصدير Excel", "Export Excel", "Exporter Excel"},
    {"export_pdf", "تقرير PDF", "PDF report", "Rapport PDF"},
    {"settings", "الإعدادات", "Settings", "Paramètres"},
    {"about", "عن المطوّر", "About the developer", "À propos du développeur"},
    {"dev_free", "برامج مجانية، بلا إعلانات ولا تتبّع", "Free programs, no ads, no tracking",
     "Logiciels gratuits, sans publicité ni pistage"},
    {"dev_site", "الموقع الرسمي", "Official website", "Site officiel"},
    {"dev_apps", "كل برامج Halvessa (تحميل مجاني)", "All Halvessa programs (free download)",
     "Tous les logiciels Halvessa (gratuits)"},
    {"dev_fb", "صفحة فيسبوك", "Facebook page", "Page Facebook"},
    {"dev_version", "الإصدار {v}", "Version {v}", "Version {v}"},
    {"about_text",
     "برنامج محمول يحلل عمولات وفواتير تطبيقات التوصيل في السعودية. كل شيء يعمل على جهازك؛ ولا يُرفع أي ملف.",
     "A portable program that analyses commissions and invoices of delivery apps in Saudi Arabia. Everything "
     "runs on your PC; no file is uploaded.",
     "Un logiciel portable qui analyse les commissions et les factures des applications de livraison en "
     "Arabie "
     "saoudite. Tout se passe sur votre PC ; aucun fichier n'est envoyé."},
    {"dark", "داكن", "Dark", "Sombre"},
    {"light", "فاتح", "Light", "Clair"},
    {"app", "التطبيق", "App", "Application"},
    {"month", "الشهر", "Month", "Mois"},
    {"branch", "الفرع", "Branch", "Succursale"},
    {"all_apps", "كل التطبيقات", "All apps", "Toutes les applications"},
    {"all_months", "كل الأشهر", "All months", "Tous les mois"},
    {"sales", "المبيعات (شاملة الضريبة)", "Sales (incl. VAT)", "Ventes (TTC)"},
    {"orders", "الطلبات", "Orders", "Commandes"},
    {"commission", "العمولة", "Commission", "Commission"},
    {"delivery_offer", "عروض التوصيل والخصومات", "Delivery offers & discounts",
     "Offres de livraison et remises"},
    {"payment_fees", "رسوم الدفع", "Payment fees", "Frais de paiement"},
    {"ads", "الإعلانات", "Ads", "Publicité"},
    {"other", "أخرى (تعويضات/غرامات)", "Other (compensation/penalties)", "Autres (compensations/pénalités)"},
    {"vat", "ضريبة القيمة المضافة", "VAT", "TVA"},
    {"total_ded", "إجمالي الخصومات (شامل الضريبة)", "Total deductions (incl. VAT)",
     "Total des déductions (TTC)"},
    {"ded_pct", "نسبة الخصومات من المبيعات", "Deductions % of sales", "Déductions en % des ventes"},
    {"comm_rate", "نسبة العمولة (شاملة الضريبة ÷ المبيعات بدون الضريبة)",
     "Commission rate (incl. VAT ÷ sales ex. VAT)", "Taux de commission (TTC ÷ ventes HT)"},
    {"net100", "الصافي من كل 100 ريال", "Net per 100 SAR", "Net pour 100 SAR"},
    {"docs", "عدد المستندات", "Docs", "Documents"},
    {"flags", "تنبيهات", "Alerts", "Alertes"},
    {"alert_over_contract", "عمولة أعلى من العقد ({rate}% > {cap}%)",
     "Commission above the contract ({rate}% > {cap}%)",
     "Commission supérieure au contrat ({rate} % > {cap} %)"},
    {"alert_no_sales", "لا توجد مبيعات في المستندات", "No sales in the documents",
     "Aucune vente dans les documents"},
    {"warning_sum_mismatch", "البنود {a} + الضريبة {b} لا تساوي الإجمالي {c}",
     "Lines {a} + VAT {b} do not make the total {c}", "Lignes {a} + TVA {b} ne font pas le total {c}"},
    {"warning_vat_mismatch", "الضريبة {b} ليست 15% من البنود {a}", "VAT {b} is not 15% of the lines {a}",
     "La TVA {b} n'est pas 15 % des lignes {a}"},
    {"warning_deductions_mismatch", "الخصومات المطبوعة {a} لا تساوي مجموع بنودها {b}",
     "Printed deductions {a} do not equal their parts {b}",
     "Les déductions imprimées {a} ne sont pas la somme de leurs parts {b}"},
    {"warning_branches_mismatch", "مجموع صفحات الفروع لا يساوي إجمالي العلامة التجارية",
     "The branch pages do not add up to the brand total",
     "Les pages des succursales ne donnent pas le total de la marque"},
    {"no_sales", "لا توجد مبيعات في المستندات", "No sales in the documents",
     "Pas de ventes dans les documents"},
    {"file", "الملف", "File", "Fichier"},
    {"kind", "النوع", "Type", "Type"},
    {"invoice_no", "رقم الفاتورة", "Invoice no.", "N° de facture"},
    {"period", "الفترة", "Period", "Période"},
    // Column headers of the workbook that read the same in every language; the first two already carry both
    // Arabic and English.
    {"period_from", "من/From", "من/From", "من/From"},
    {"period_to", "إلى/To", "إلى/To", "إلى/To"},
    {"doc_mismatch", "أرقام غير متطابقة", "Does not add up", "Ne tombe pas juste"},
    {"ex_vat", "Ex VAT", "Ex VAT", "Ex VAT"},
    {"detail", "التفاصيل", "Detail", "Détail"},
    {"status", "الحالة", "Status", "Statut"},
    {"ok", "سليم", "OK", "OK"},
    {"kind_invoice", "فاتورة عمولة", "Commission invoice", "Facture de commission"},
    {"kind_ads_invoice", "فاتورة إعلانات", "Ads invoice", "Facture publicitaire"},
    {"kind_payout", "تقرير دفعة", "Payout report", "Rapport de paiement"},
    {"kind_orders", "بيانات طلبات", "Orders data", "Données de commandes"},
    {"reason_duplicate", "مكرر", "Duplicate", "Doublon"},
    {"reason_summary", "ملخص لفاتورة", "Summary of an invoice", "Résumé d'une facture"},
    {"reason_statement", "كشف حساب (لا يتضمن رسومًا جديدة)", "Account statement (no new fees)",
     "Relevé de compte (pas de nouveaux frais)"},
    {"reason_orders", "بيانات طلبات (المبيعات موجودة في الفاتورة)", "Order data (sales are in the invoice)",
     "Données de commandes (ventes dans la facture)"},
    {"reason_unknown", "غير معروف / شكل غير مدعوم", "Unknown / unsupported layout",
     "Inconnu / format non pris en charge"},
    {"reason_unreadable", "تتعذّر قراءته", "Cannot be read", "Illisible"},
    {"export_done", "تم الحفظ: {p}", "Saved: {p}", "Enregistré : {p}"},
    {"nothing", "اقرأ بعض الملفات أولًا.", "Read some files first.", "Lisez d'abord quelques fichiers."},
    {"export_failed", "تعذّر الحفظ: {e}", "Could not save: {e}", "Enregistrement impossible : {e}"},
    {"tip_months_with_sales", "النسب محسوبة على الأشهر التي فيها مبيعات فقط.",
     "Percentages cover the months with sales only.",
     "Les pourcentages ne portent que sur les mois avec des ventes."},
    // Short column headings of the window's summary and monthly tables; the full wording is the heading's
    // tooltip.
    {"short_ded_pct", "نسبة الخصومات", "Deductions %", "Déductions %"},
    {"short_comm_rate", "نسبة العمولة", "Commission rate", "Commission %"},
    {"short_net100", "الصافي من 100", "Net per 100", "Net pour 100"},
    {"short_sales", "المبيعات", "Sales", "Ventes"},
    {"short_delivery_offer", "عروض التوصيل", "Delivery offers", "Offres et remises"},
    {"short_payment_fees", "رسوم الدفع", "Payment fees", "Paiement"},
    {"short_other", "أخرى", "Other", "Autres"},
    {"short_total_ded", "إجمالي الخصومات", "Total deductions", "Total déductions"},
    // Under the bar chart: the apps it leaves out, joined by the list separator.
    {"no_sales_known", "لا توجد مبيعات معروفة: {apps}", "No sales known: {apps}",
     "Aucune vente connue : {apps}"},
    {"list_separator", "، ", ", ", ", "},
    // What an empty window shows: what to drop, and the three ways to add files ({files} and {folder} are the
    // buttons' labels).
    {"empty_title", "أفلت هنا مستندات تطبيقات التوصيل", "Drop your delivery apps' documents here",
     "Déposez ici les documents de vos applications de livraison"},
    {"empty_what",
     "فواتير PDF وتقارير الدفعات من {apps}، أو ملفات ZIP تضمّها، أو ملف طلبات {mrsool} بصيغة Excel، أو مجلدًا "
     "كاملًا. المجلد الذي يحمل اسم شهر مثل \u20662025-03\u2069 يحدد شهر المستندات التي فيه.",
     "PDF invoices and payout reports of {apps}, ZIP archives of them, the {mrsool} orders workbook (Excel), "
     "or a whole folder. A folder named by a month, such as 2025-03, sets the month of the documents in it.",
     "Factures PDF et rapports de paiement de {apps}, archives ZIP qui les contiennent, classeur de "
     "commandes "
     "{mrsool} (Excel), ou un dossier entier. Un dossier nommé d'après un mois, comme 2025-03, fixe le mois "
     "des "
     "documents qu'il contient."},
    {"empty_ways",
     "ثلاث طرق للإضافة: اسحب الملفات أو مجلدًا وأفلتها على هذه النافذة، أو استخدم زر «{files}» أو زر "
     "«{folder}» في الأعلى.",
     "Three ways to add them: drag files or a folder onto this window, or use “{files}” or “{folder}” above.",
     "Trois façons de les ajouter : glissez des fichiers ou un dossier sur cette fenêtre, ou utilisez "
     "« {files} » ou « {folder} » ci-dessus."},
    // The monthly tab's chart: its title, and what hovering over a point shows.
    {"trend_title", "نسبة الخصومات من المبيعات لكل تطبيق، شهرًا بشهر",
     "Each app's deductions as a share of sales, month by month",
     "Déductions de chaque application en % des ventes, mois par mois"},
    {"trend_point", "{app} — {month}: {value}", "{app} — {month}: {value}", "{app} — {month} : {value}"},
    // The arrow points left in Arabic so that it still runs from the invoice text to the branch name.
    {"branch_map", "ربط الفروع (نص موجود في الفواتير ← اسم الفرع)",
     "Branch mapping (text found in invoices → branch name)",
     "Correspondance des succursales (texte des factures → nom de la succursale)"},
    {"save", "حفظ", "Save", "Enregistrer"},
    {"cancel", "إلغاء", "Cancel", "Annuler"},
    {"reread", "أعد القراءة لتطبيق التغييرات.", "Read again to apply the changes.",
     "Relancez la lecture pour appliquer les modifications."},
    {"report_title", "تقرير عمولات تطبيقات التوصيل", "Delivery apps commission report",
     "Rapport des commissions des applications de livraison"},
    {"generated", "أُنشئ بواسطة {a}", "Generated by {a}", "Généré par {a}"},
    {"vat_note", "جميع المبالغ شاملة ضريبة القيمة المضافة 15% ما لم يُذكر خلاف ذلك.",
     "All figures include 15% VAT unless stated otherwise.",
     "Tous les montants incluent la TVA de 15 % sauf mention contraire."},
    {"report_months_note", "نسب الملخص محسوبة على الأشهر التي فيها مبيعات فقط.",
     "The summary's percentages cover only the months with sales.",
     "Les pourcentages du résumé ne portent que sur les mois avec des ventes."},
    {"unallocated", "(غير موزع على فرع)", "(not split by branch)", "(non réparti par succursale)"},
    {"branch_map_help", "قاعدة في كل سطر: كلمة أو تعبير نمطي = اسم الفرع. مثال: المونسية|الملك فهد = الرياض",
     "One per line: word or regex = branch name. Example: munsiyah|king fahd = Riyadh",
     "Une règle par ligne : mot ou regex = nom de la succursale. Exemple : munsiyah|king fahd = Riyad"},
    // Why an export could not be written; the system's own description follows in brackets.
    {"write_disk_full", "لا توجد مساحة كافية على القرص", "the disk is full", "le disque est plein"},
    {"write_no_permission", "لا يُسمح بالكتابة في هذا المجلد", "no permission to write to this folder",
     "pas d'autorisation d'écrire dans ce dossier"},
    {"write_in_use", "الملف مفتوح في برنامج آخر", "the file is open in another program",
     "le fichier est ouvert dans un autre programme"},
    {"write_no_folder", "المجلد غير موجود", "the folder does not exist", "le dossier n'existe pas"},
    {"write_other", "تعذّرت كتابة الملف", "the file could not be written", "le fichier n'a pas pu être écrit"},
    // A document whose lines, VAT and total do not agree: its label in the notes, and the count under the
    // read's summary in each plural form (tr_count). English and French use only "one" and "other"; their
    // texts of the other forms read as those would.
    {"unbalanced_docs_one", "مستند واحد لا تتطابق أرقامه — راجع تبويب الملاحظات",
     "One document does not add up — see Notes", "Un document ne tombe pas juste — voir Notes"},
    {"unbalanced_docs_two", "مستندان لا تتطابق أرقامهما — راجع تبويب الملاحظات",
     "Two documents do not add up — see Notes", "Deux documents ne tombent pas juste — voir Notes"},
    {"unbalanced_docs_few", "{n} مستندات لا تتطابق أرقامها — راجع تبويب الملاحظات",
     "{n} documents do not add up — see Notes", "{n} documents ne tombent pas juste — voir Notes"},
    {"unbalanced_docs_many", "{n} مستندًا لا تتطابق أرقامها — راجع تبويب الملاحظات",
     "{n} documents do not add up — see Notes", "{n} documents ne tombent pas juste — voir Notes"},
    {"unbalanced_docs_other", "{n} مستند لا تتطابق أرقامها — راجع تبويب الملاحظات",
     "{n} documents do not add up — see Notes", "{n} documents ne tombent pas juste — voir Notes"},
    // The settings dialog's agreed rates, one per app; the box's lowest value means no agreement.
    {"contract_rates", "العمولة المتفق عليها لكل تطبيق (%)", "Agreed commission per app (%)",
     "Commission convenue par application (%)"},
    {"no_agreement", "بلا اتفاق", "No agreement", "Aucun accord"},
    // The months over their app's contract, counted under the read's summary.
    {"over_contract_alerts_one", "تنبيه واحد بتجاوز العقد — راجع تبويب الملاحظات",
     "One contract alert — see Notes", "Une alerte de contrat — voir Notes"},
    {"over_contract_alerts_two", "تنبيهان بتجاوز العقد — راجع تبويب الملاحظات",
     "Two contract alerts — see Notes", "Deux alertes de contrat — voir Notes"},
    {"over_contract_alerts_few", "{n} تنبيهات بتجاوز العقد — راجع تبويب الملاحظات",
     "{n} contract alerts — see Notes", "{n} alertes de contrat — voir Notes"},
    {"over_contract_alerts_many", "{n} تنبيهًا بتجاوز العقد — راجع تبويب الملاحظات",
     "{n} contract alerts — see Notes", "{n} alertes de contrat — voir Notes"},
    {"over_contract_alerts_other", "{n} تنبيه بتجاوز العقد — راجع تبويب الملاحظات",
     "{n} contract alerts — see Notes", "{n} alertes de contrat — voir Notes"},
    // The summary of a read: the documents read, then the files set aside, each agreeing with its count.
    {"read_docs_zero", "لم يُقرأ أي مستند.", "{n} documents read.", "{n} document lu."},
    {"read_docs_one", "قُرئ مستند واحد.", "One document read.", "{n} document lu."},
    {"read_docs_two", "قُرئ مستندان.", "{n} documents read.", "{n} documents lus."},
    {"read_docs_few", "قُرئت {n} مستندات.", "{n} documents read.", "{n} documents lus."},
    {"read_docs_many", "قُرئ {n} مستندًا.", "{n} documents read.", "{n} documents lus."},
    {"read_docs_other", "قُرئ {n} مستند.", "{n} documents read.", "{n} documents lus."},
    {"set_aside_zero", "لم يُستبعد أي ملف.", "{n} files set aside (duplicate / summary / order data).",
     "{n} fichier écarté (doublon / résumé / commandes)."},
    {"set_aside_one", "استُبعد ملف واحد (مكرر أو ملخص أو بيانات طلبات).",
     "One file set aside (duplicate / summary / order data).",
     "{n} fichier écarté (doublon / résumé / commandes)."},
    {"set_aside_two", "استُبعد ملفان (مكرران أو ملخصان أو بيانات طلبات).",
     "{n} files set aside (duplicate / summary / order data).",
     "{n} fichiers écartés (doublons / résumés / commandes)."},
    {"set_aside_few", "استُبعدت {n} ملفات (مكررة أو ملخصات أو بيانات طلبات).",
     "{n} files set aside (duplicate / summary / order data).",
     "{n} fichiers écartés (doublons / résumés / commandes)."},
    {"set_aside_many", "استُبعد {n} ملفًا (مكررة أو ملخصات أو بيانات طلبات).",
     "{n} files set aside (duplicate / summary / order data).",
     "{n} fichiers écartés (doublons / résumés / commandes)."},
    {"set_aside_other", "استُبعد {n} ملف (مكررة أو ملخصات أو بيانات طلبات).",
     "{n} files set aside (duplicate / summary / order data).",
     "{n} fichiers écartés (doublons / résumés / commandes)."},
    // Exact copies left out of a read, in the status line and per app in the notes.
    {"dup_warning_one",
     "جرى تجاهل ملف مكرر واحد (نسخة مطابقة تمامًا لملف آخر). راجع تبويب الملاحظات: إن كان فاتورة مختلفة في "
     "الأصل، فنزّله من التطبيق مرة أخرى.",
     "One duplicate file ignored (an exact copy of another file). See Notes: if it was meant to be a "
     "different invoice, download it again from the app.",
     "{n} fichier en double ignoré (copie identique d'un autre fichier). Voir Notes : s'il devait s'agir "
     "d'une autre facture, retéléchargez-la."},
    {"dup_warning_two",
     "جرى تجاهل ملفين مكررين (نسختين مطابقتين تمامًا لملفين آخرين). راجع تبويب الملاحظات: إن كانا فاتورتين "
     "مختلفتين في الأصل، فنزّلهما من التطبيق مرة أخرى.",
     "{n} duplicate files ignored (exact copies of other files). See Notes: if these were meant to be "
     "different invoices, download them again from the app.",
     "{n} fichiers en double ignorés (copies identiques). Voir Notes : s'il devait s'agir de factures "
     "différentes, retéléchargez-les."},
    {"dup_warning_few",
     "جرى تجاهل {n} ملفات مكررة (وهي نسخ مطابقة تمامًا لملفات أخرى). راجع تبويب الملاحظات: إن كانت فواتير "
     "مختلفة في الأصل، فنزّلها من التطبيق مرة أخرى.",
     "{n} duplicate files ignored (exact copies of other files). See Notes: if these were meant to be "
     "different invoices, download them again from the app.",
     "{n} fichiers en double ignorés (copies identiques). Voir Notes : s'il devait s'agir de factures "
     "différentes, retéléchargez-les."},
    {"dup_warning_many",
     "جرى تجاهل {n} ملفًا مكررًا (وهي نسخ مطابقة تمامًا لملفات أخرى). راجع تبويب الملاحظات: إن كانت فواتير "
     "مختلفة في الأصل، فنزّلها من التطبيق مرة أخرى.",
     "{n} duplicate files ignored (exact copies of other files). See Notes: if these were meant to be "
     "different invoices, download them again from the app.",
     "{n} fichiers en double ignorés (copies identiques). Voir Notes : s'il devait s'agir de factures "
     "différentes, retéléchargez-les."},
    {"dup_warning_other",
     "جرى تجاهل {n} ملف مكرر (وهي نسخ مطابقة تمامًا لملفات أخرى). راجع تبويب الملاحظات: إن كانت فواتير "
     "مختلفة في الأصل، فنزّلها من التطبيق مرة أخرى.",
     "{n} duplicate files ignored (exact copies of other files). See Notes: if these were meant to be "
     "different invoices, download them again from the app.",
     "{n} fichiers en double ignorés (copies identiques). Voir Notes : s'il devait s'agir de factures "
     "différentes, retéléchargez-les."},
    // Why a file was set aside, in the notes' detail column. A message of a reader or of the system follows
    // its lead-in in its own words.
    {"detail_identical_copy", "نسخة مطابقة تمامًا للملف {f}", "identical copy of {f}",
     "copie identique de {f}"},
    {"detail_same_invoice_no", "رقم الفاتورة نفسه في {f}", "same invoice number as {f}",
     "même numéro de facture que {f}"},
    {"detail_same_document", "المستند نفسه في {f}", "same document as {f}", "même document que {f}"},
    {"detail_no_text_layer", "لا توجد فيه طبقة نصية (ملف PDF ممسوح ضوئيًا)", "no text layer (scanned PDF)",
     "pas de couche de texte (PDF numérisé)"},
    {"detail_bad_zip", "ملف ZIP تالف أو غير صالح", "damaged or invalid ZIP archive",
     "archive ZIP endommagée ou invalide"},
    {"detail_not_pdf", "ليس مستند PDF", "not a PDF document", "pas un document PDF"},
    {"detail_empty_file", "الملف فارغ", "the file is empty", "le fichier est vide"},
    {"detail_password", "المستند محمي بكلمة مرور", "the document is protected by a password",
     "le document est protégé par un mot de passe"},
    {"detail_cannot_open", "تعذّر فتح الملف", "the file cannot be opened",
     "le fichier ne peut pas être ouvert"},
    {"detail_damaged", "المستند تالف", "the document is damaged", "le document est endommagé"},
    {"detail_no_pages", "لا يحتوي المستند على أي صفحة", "the document has no pages",
     "le document n'a aucune page"},
    {"detail_page_unreadable", "تعذّرت قراءة الصفحة {n}", "page {n} cannot be read",
     "la page {n} est illisible"},
    {"detail_page_too_large", "الصفحة {n} أكبر من أن تُقرأ", "page {n} is too large to read",
     "la page {n} est trop grande pour être lue"},
    {"detail_document_too_large", "المستند أكبر من أن يُقرأ (الصفحة {n})",
     "the document is too large to read (page {n})", "le document est trop grand pour être lu (page {n})"},
    {"detail_missing_file", "الملف غير موجود", "the file does not exist", "le fichier n'existe pas"},
    {"detail_not_a_file", "ليس ملفًا عاديًا", "not a regular file", "pas un fichier ordinaire"},
    {"detail_no_app", "لم يُتعرَّف على أي تطبيق في نص المستند", "no known app in the document's text",
     "aucune application connue dans le texte du document"},
    {"detail_summary", "ملخص لفاتورة؛ تُقرأ الفاتورة نفسها بدلًا منه",
     "a summary of an invoice; the invoice itself is read instead",
     "résumé d'une facture ; la facture elle-même est lue à sa place"},
    {"detail_orders", "بيانات طلبات؛ تُؤخذ المبيعات من الفواتير",
     "order data; the sales come from the invoices",
     "données de commandes ; les ventes viennent des factures"},
    {"detail_message", "رسالة القارئ: {m}", "reader's message: {m}", "message du lecteur : {m}"},
    {"detail_system", "رسالة النظام: {m}", "system message: {m}", "message du système : {m}"},
    // Keyboard and screen reader: a button's tooltip with its shortcut, and the names a screen reader says.
    {"tip_shortcut", "{a} ({k})", "{a} ({k})", "{a} ({k})"},
    {"a11y_language", "لغة الواجهة", "Language", "Langue"},
    {"a11y_theme", "مظهر الواجهة", "Theme", "Thème"},
    {"a11y_app_filter", "التصفية حسب التطبيق", "Filter by app", "Filtrer par application"},
    {"a11y_month_filter", "التصفية حسب الشهر", "Filter by month", "Filtrer par mois"},
    {"a11y_progress", "تقدّم القراءة", "Reading progress", "Progression de la lecture"},
    {"a11y_tabs", "عروض النتائج", "Result views", "Vues des résultats"},
    {"a11y_chart", "نسبة الخصومات من المبيعات لكل تطبيق", "Deductions as a share of sales, per app",
     "Part des déductions dans les ventes, par application"},
    {"a11y_chart_app", "{a}: الخصومات {p} من المبيعات، منها {c}.",
     "{a}: deductions {p} of sales, of which {c}.", "{a} : déductions {p} des ventes, dont {c}."},
    {"a11y_list_separator", "، ", ", ", ", "},
    {"a11y_chart_app_plain", "{a}: الخصومات {p} من المبيعات.", "{a}: deductions {p} of sales.",
     "{a} : déductions {p} des ventes."},
    // After an export: the file and its folder, opened with the system's viewer.
    {"open_file", "فتح الملف", "Open file", "Ouvrir le fichier"},
    {"open_folder", "فتح المجلد", "Open folder", "Ouvrir le dossier"},
    {"open_failed", "تعذّر فتح {p}", "Could not open {p}", "Impossible d'ouvrir {p}"},
};

// The position of a code here is the position of its text in a catalogue row, and current is an
// index into both. Reordering this list without reordering the fields copied in catalogue() would
// show one language under another's code. A fourth language needs a field in Entry, a wider array
// in catalogue(), and the bounds here and in set_lang() raised together.
const QString CODES[3] = {QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("fr")};

// Only the window thread (or the command line's only thread) reads or sets the language, so no lock.
int current = 0;

// Gives the row number of a key, so that a lookup costs one hash probe and not a walk through the
// table. The numbers stay valid for the whole run because the catalogue is built once and handed
// out only as const.
const QHash<QString, int>& index() {
    // The lambda runs on the first call only, and calls catalogue() itself, so the table is
    // complete before its rows are numbered. Neither of the two needs a setup call from outside.
    static const QHash<QString, int> idx = [] {
        QHash<QString, int> h;
        const auto& s = catalogue();
        // insert() replaces the value of a key it already holds, so if a key stood twice in the
        // table the later row would be the one shown, while catalogue() would still list both.
        // Nothing reports such a repeat.
        for (int i = 0; i < int(s.size()); ++i) h.insert(s[i].first, i);
        return h;
    }();
    return idx;
}

// One pass over the text, so that a value which itself holds "{x}" (a file name, say) is never
// substituted again.
QString fill(const QString& text, const TrValues& values) {
    // With a = 1, b = 3 and n = "x{b}.pdf", the text "Reading {a} of {b}: {n}" gives "Reading 1 of
    // 3: x{b}.pdf". The braces that came in with the file name survive, because only text is
    // scanned and out is never read back.
    QString out;
    // A starting size only: values longer than their placeholders make the string grow as usual.
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // i is the first character of text not yet copied to out. Both breaks below leave it where
        // it is, so the append after the loop picks up all that remains, an opening brace without
        // a partner included.
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0) break;
        // The nearest closing brace ends the name, so placeholders do not nest. The search starts
        // after the opening brace, and a stray closing brace earlier in the text is copied as
        // ordinary text.
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0) break;
        // Copies the plain text before the brace now, in both cases that follow, so that each
        // branch has only the brace or the value to add.
        out += QStringView(text).mid(i, open - i);
        // In "Reading {a}" the braces stand at 8 and 10, so the name starts at 9 and is 10 - 8 - 1
        // = 1 character long. Nothing is trimmed: "{ a }" would look for a name with the spaces in
        // it. The view points into text, which outlives it.
        const QStringView name = QStringView(text).mid(open + 1, close - open - 1);
        // A linear search, enough for the handful of values a message takes. The first match wins
        // when a name is given twice, which decides whose "n" is used in tr_count().
        const auto it =
            std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        // Scanning resumes after the closing brace in text, not in out, and this is what keeps an
        // inserted value from being expanded in its turn.
        if (it != values.end()) {
            out += it->second;
            i = close + 1;
        } else {
            // For a name without a value only the brace is copied and the scan goes on right
            // behind it, so the name and its closing brace follow as plain text and the
            // placeholder stays visible. Skipping to the closing brace would lose a real
            // placeholder inside: with a = 1, "{x {a}" first yields the unknown name "x {a", then
            // finds {a} and ends as "{x 1".
            out += u'{';
            i = open + 1;
        }
    }
    // Adds what follows the last placeholder, or the whole text when it has none. When the text
    // ends with a placeholder, i equals its length and this adds nothing.
    out += QStringView(text).mid(i);
    return out;
}

}  // namespace

// The table in its source order, one pair of key and texts per row. The reference is to a static
// object, so callers may keep it, and index() depends on the order of the rows not changing.
const std::vector<std::pair<QString, std::array<QString, 3>>>& catalogue() {
    static const auto table = [] {
        std::vector<std::pair<QString, std::array<QString, 3>>> t;
        // The number of rows is known from the array, so the vector is allocated once and the
        // strings are not moved about while it fills.
        t.reserve(std::size(ENTRIES));
        // fromUtf8() is needed because the literals hold Arabic and accented French, which a
        // Latin-1 conversion would garble. The braces list ar, en, fr in the order of CODES;
        // swapping two of them would compile and show the wrong language.
        for (const Entry& e : ENTRIES)
            t.push_back({QString::fromUtf8(e.key),
                         {QString::fromUtf8(e.ar), QString::fromUtf8(e.en), QString::fromUtf8(e.fr)}});
        return t;
    }();
    return table;
}

// Takes exactly "ar", "en" or "fr". The comparison is case-sensitive and knows no regional forms,
// so "EN" or "en_US" selects Arabic, as does an empty string. A caller that holds a full locale
// name has to cut it down to the two letters first.
void set_lang(const QString& code) {
    // Reset before the search, so that an unknown code falls back to Arabic and does not keep the
    // language chosen earlier. current thus stays within 0 to 2, which lang() and tr() rely on
    // when they index with it unchecked.
    current = 0;
    for (int i = 0; i < 3; ++i)
        if (code == CODES[i]) current = i;
}

// Returns the code in force, which need not be the one last passed to set_lang(): after
// set_lang("de") it is "ar".
QString lang() {
    return CODES[current];
}

// Needed beside tr() because tr() answers an unknown key with the key itself, which a caller
// cannot tell from a text. The result does not depend on the language, since a row carries all
// three texts.
bool has_key(const QString& key) {
    return index().contains(key);
}

// Finds the row, takes the text of the current language and fills in the values. A value whose
// name the text does not mention is ignored, so the three languages may use different placeholders
// of one message.
QString tr(const QString& key, const TrValues& values) {
    const auto it = index().constFind(key);
    // An unknown key comes back as it is and its values are dropped, so a misspelt key shows on
    // screen as its own name and not as a blank.
    if (it == index().constEnd()) return key;
    // *it is the row number from index(), second its three texts. The reference is to the static
    // table and stays valid for the return below.
    const QString& text = catalogue()[*it].second[current];
    // Without values the text skips fill() and keeps its placeholders, so tr("dev_version") gives
    // "Version {v}" in English.
    return values.empty() ? text : fill(text, values);
}

// Names the plural category of n: two for English and French, six for Arabic. A code other than
// "en" and "fr" gets the Arabic rules, in line with the fallback in set_lang(). A negative count
// ends as "other" in all three languages.
QString plural_form(const QString& code, long long n) {
    if (code == QLatin1String("en")) return n == 1 ? QStringLiteral("one") : QStringLiteral("other");
    // French counts zero as singular, so 0 gives "one". This is why the French text of
    // read_docs_one keeps {n} and does not spell the number out: it has to read "0 document lu."
    // as well as "1 document lu."
    if (code == QLatin1String("fr"))
        return n == 0 || n == 1 ? QStringLiteral("one") : QStringLiteral("other");
    // Arabic picks "few" and "many" by the last two digits: 103 leaves 3 and is "few", 111 leaves
    // 11 and is "many". Zero, one and two are tested on n itself, because 101 and 102 are not
    // "one" and "two"; they leave 1 and 2, match no range below and end as "other", as 100 does.
    const long long r = n % 100;
    if (n == 0) return QStringLiteral("zero");
    if (n == 1) return QStringLiteral("one");
    if (n == 2) return QStringLiteral("two");
    if (r >= 3 && r <= 10) return QStringLiteral("few");
    if (r >= 11 && r <= 99) return QStringLiteral("many");
    return QStringLiteral("other");
}

// Builds the key of the plural form and translates it: for "set_aside" and 5 the key is
// set_aside_other in English and set_aside_few in Arabic. lang() and tr() read the same current,
// so the form and the text belong to one language. values is taken by value because the count is
// appended to it.
QString tr_count(const QString& key, long long n, TrValues values) {
    QString form = key + u'_' + plural_form(lang(), n);
    // Some messages have no row for each form. over_contract_alerts has none for zero, so a count
    // of 0 in Arabic uses over_contract_alerts_other. Each counted message therefore needs an
    // _other row; without it the user would see the made-up key.
    if (!has_key(form)) form = key + QStringLiteral("_other");
    // The count is written in plain digits without grouping, so 1200 shows as "1200" in all three
    // languages. It goes last, and since fill() takes the first match, a caller that passes its
    // own "n", say one formatted with separators, has that shown while the plural still follows
    // the real count. Forms that spell the number out, such as the Arabic read_docs_one, leave it
    // unused.
    values.emplace_back(QStringLiteral("n"), QString::number(n));
    return tr(form, values);
}

}  // namespace corvane

#include "parsers/mrsool_xlsx.h"

#include "common/error.h"

namespace corvane {

std::vector<Statement> parse_mrsool_xlsx(const QString& /*source*/, const QString& /*shown*/) {
    throw Error(QStringLiteral("no reader yet"));
}

}  // namespace corvane

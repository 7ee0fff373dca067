/*
 * Converts both ways as UTF-8 by length, so embedded zero characters survive.
 */
#include "library/ui/WLibraryText.h"

QString ToQText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQText(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Texts between the catalogue (UTF-8 std::string) and the library's windows (QString).
#pragma once

#include <QString>

#include <string>

QString ToQText(const std::string& text);
std::string FromQText(const QString& text);

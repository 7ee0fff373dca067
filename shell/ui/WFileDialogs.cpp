/*
 * Turns a file request into a QFileDialog, runs it modally and hands back the chosen path.
 * FilterText translates the request's semicolon-separated patterns into Qt's filter syntax.
 */
#include "foundation/ui/WWindowRef.h"
#include "shell/ui/WFileDialogs.h"

#include <QFileDialog>
#include <QStringList>
#include <QWidget>

QString WFileDialogs::FilterText(const std::vector<SFileFilterEntry>& filters)
{
    QStringList entries;
    for (const SFileFilterEntry& filter : filters) {
        QStringList patterns;
        for (const QString& pattern : QString::fromStdString(filter.patterns).split(';', Qt::SkipEmptyParts)) {
            // As a glob, "*.*" would demand a dot in the name; "*" also takes names without an
            // extension.
            if (pattern == "*.*") {
                patterns << "*";
                continue;
            }
            patterns << pattern.toUpper();
            // "*.avi" becomes "*.AVI *.avi", while "*.001" has no letters to change and is listed
            // once.
            if (pattern.toLower() != pattern.toUpper()) {
                patterns << pattern.toLower();
            }
        }
        entries << QString::fromStdString(filter.description) + " (" + patterns.join(' ') + ")";
    }
    return entries.join(";;");
}

// `path` is written only on success, so a cancelled dialog leaves the caller's value as it was.
bool WFileDialogs::Run(const SFileDialogRequest& request, std::string& path)
{
    QFileDialog dialog(WWindowRef::Widget(request.owner), QString::fromStdString(request.title),
                       QString::fromStdString(request.startFolder), FilterText(request.filters));
    switch (request.kind) {
    case SFileDialogRequest::kOpen:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case SFileDialogRequest::kSave:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case SFileDialogRequest::kFolder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        // A folder request is an open dialog in directory mode, with files left out of the
        // listing.
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Qt appends this suffix to a name typed without one.
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.startFile.empty()) {
        dialog.selectFile(QString::fromStdString(request.startFile));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    // None of the modes above allows several files, so the first entry is the whole choice.
    path = dialog.selectedFiles().first().toStdString();
    return true;
}

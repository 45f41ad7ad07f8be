#pragma once
// The manual as one PDF file, made from the same pages and pictures the help
// window shows: the contents page first, then each chapter in the order the
// contents list them, each on a page of its own.
#include <QString>

namespace qmb
{

/// The PDF file's name in the manual's folder.
inline const QString kManualPdfName = QStringLiteral("manual.pdf");

/// Writes the manual of manualFolder (its pages and the pictures they show,
/// which must be drawn already) as the PDF file path; the old file stays
/// until the new one is complete. False, with the cause in why, when a page
/// or a picture cannot be read or the file cannot be written.
bool WriteManualPdf(const QString& manualFolder, const QString& path, QString* why = nullptr);

} // namespace qmb

#pragma once
// The numbered texts of the message-sign option (table TEXTMESSAGES) as the
// message window edits them: loaded in number order, each text cleaned and
// at most 30 characters, the sum of all lengths at most 1500, written back
// row by row.
#include <QList>
#include <QString>

#include <functional>

namespace qmb
{

class SignTexts
{
  public:
    static constexpr int kMaxTotal = 1500;
    static constexpr int kMaxText = 30;

    /// Reads every message in number order; false after a reported failure.
    bool Load();
    int count() const { return static_cast<int>(rows_.size()); }
    int number(int row) const { return rows_.at(row).number; }
    QString text(int row) const { return rows_.at(row).text; }
    int total() const { return total_; }

    /// Stores typed (cleaned of outer blanks and blank runs) as the text of
    /// row; false, with nothing changed, when the total would exceed 1500.
    bool Commit(int row, const QString& typed);
    /// Writes every row into its record (Null for an empty text); false when
    /// the database refused, with the edits kept.
    bool Save() const;

  private:
    struct Row {
        int number = 0;
        QString text;
    };
    QList<Row> rows_;
    int total_ = 0;
};

/// The windows that list the sign texts (relay and tone-message windows)
/// register here and refill their lists after the texts were saved.
void RegisterSignTextListener(const QString& windowName, std::function<void()> refill);
void UnregisterSignTextListener(const QString& windowName);
/// Calls every registered refill.
void NotifySignTextsSaved();

} // namespace qmb

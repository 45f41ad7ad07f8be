#pragma once
// Message boxes for the questions the logic asks.
#include "core/Messages.h"

class QMessageBox;
class QWidget;

namespace qmb {

class QtMessages final : public IMessageService {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    MsgAnswer ask(const MsgRequest& request) override;
    int choose(const MsgRequest& request, const QStringList& choices) override;

private:
    QWidget* parent_;
};

/// The box QtMessages::choose shows (for its tests and pictures): the
/// choices' buttons in order, the last pressed by Esc.
QMessageBox* NewChoiceBox(const MsgRequest& request, const QStringList& choices, QWidget* parent = nullptr);

} // namespace qmb

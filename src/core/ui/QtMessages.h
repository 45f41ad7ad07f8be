#pragma once
// Message boxes for the questions the logic asks.
#include "core/Messages.h"

class QWidget;

namespace qmb {

class QtMessages final : public IMessageService {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    MsgAnswer ask(const MsgRequest& request) override;

private:
    QWidget* parent_;
};

} // namespace qmb

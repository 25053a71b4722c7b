#pragma once

#include "wallet/wallet_controller.h"

#include <optional>

namespace qelt {

// The stage of the submission a screen runs; none while idle.
class ScreenStage {
public:
    bool busy() const { return m_stage.has_value(); }
    std::optional<SendStage> value() const { return m_stage; }
    QString text() const { return m_stage ? stageText(*m_stage) : QString(); }
    // Moves to `stage`; false when it was there already.
    bool moveTo(std::optional<SendStage> stage)
    {
        if (stage == m_stage)
            return false;
        m_stage = stage;
        return true;
    }

private:
    std::optional<SendStage> m_stage;
};

} // namespace qelt

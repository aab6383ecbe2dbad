#pragma once

#include "platform/Form.h"

// The journal code prompt; its caption is set by each caller.
class TfrmCode : public Form {
    Q_OBJECT
public:
    TfrmCode();
};

#pragma once
// The file dialogs' runner, answering each showing with the next scripted
// answer (a cancel when none is left) and keeping every request.
#include <deque>
#include <vector>

#include "file_dialog_runner.h"

namespace velmor::testing {

class FakeFileDialogRunner final : public FileDialogRunner {
public:
    void willPick(QStringList files, int filterIndex = 0) { answers.push_back({true, std::move(files), filterIndex}); }
    void willCancel() { answers.push_back({}); }

    FileDialogAnswer run(QWidget*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return {};
        FileDialogAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<FileDialogAnswer> answers;
    std::vector<FileDialogRequest> requests;
};

}  // namespace velmor::testing

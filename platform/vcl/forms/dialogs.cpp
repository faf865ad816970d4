// dialogs.cpp — the file-open dialog and the input query over Qt's dialogs, through the modal runner.
#include "platform/vcl/forms/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"

// Runs the file-open dialogs and the text query by handing the modal runner two callbacks: one
// shows the real Qt dialog, the other takes a scripted answer. Both return a modal result and
// leave the text in a local variable captured by reference, which is read once the runner has
// returned. A cancelled run therefore yields an empty name here, and leaves the properties of
// TOpenDialog and the caller's value in InputQuery as they were.
std::string RunFileDialog(const std::string& kind, QWidget* parent, const std::string& title,
                          const std::string& start, const std::string& filter,
                          const std::function<void(QFileDialog&)>& setup) {
    std::string chosen;
    RunModalWindow(
        kind,
        [&] {
            QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(start),
                               QString::fromStdString(filter));
            if (setup) setup(dialog);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return int(mrCancel);
            chosen = dialog.selectedFiles().front().toStdString();
            return int(mrOk);
        },
        [&](const TModalAnswer& a) {
            if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = a.Texts.front();
            return a.ModalResult;
        });
    return chosen;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

std::string TOpenDialog::QtFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test includes the end position, so a filter ending in a bar still gives a last, empty
    // part.
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::string out;
    // Parts are taken in twos, and a description without patterns is dropped: "A|*.a|B" gives only
    // "A (*.a)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        // As a wildcard, *.* matches only names with a dot, so a lone one becomes *.
        if (patterns == "*.*") patterns = "*";
        if (!out.empty()) out += ";;";
        out += parts[i] + " (" + patterns + ")";
    }
    return out;
}

bool TOpenDialog::Execute() {
    std::string chosen;
    const int result = RunModalWindow(
        "OpenDialog",
        [&] {
            const QString name = QFileDialog::getOpenFileName(
                QApplication::activeWindow(), QString::fromStdString(Title),
                QString::fromStdString(InitialDir), QString::fromStdString(QtFilter(Filter)));
            if (name.isEmpty()) return static_cast<int>(mrCancel);
            chosen = name.toStdString();
            return static_cast<int>(mrOk);
        },
        [&](const TModalAnswer& a) {
            // The text is taken whatever the scripted result is; the mrOk test after the run
            // discards it on a cancel.
            if (!a.Texts.empty()) chosen = a.Texts.front();
            return a.ModalResult;
        });
    if (result != mrOk || chosen.empty()) return false;
    FileName = chosen;
    const std::size_t slash = chosen.rfind('/');
    // The slash is kept, so "/a/b.jpg" gives "/a/"; a name without a slash leaves the folder
    // unchanged.
    if (slash != std::string::npos) InitialDir = chosen.substr(0, slash + 1);
    return true;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    // Starting from the current value lets a scripted mrOk without texts confirm that value.
    std::string result = value;
    const int modal = RunModalWindow(
        "InputQuery",
        [&] {
            bool ok = false;
            const QString text = QInputDialog::getText(
                QApplication::activeWindow(), QString::fromStdString(caption), QString::fromStdString(prompt),
                QLineEdit::Normal, QString::fromStdString(value), &ok);
            if (ok) result = text.toStdString();
            return ok ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
        },
        [&](const TModalAnswer& answer) {
            if (!answer.Texts.empty()) result = answer.Texts.front();
            return answer.ModalResult;
        });
    if (modal != mrOk) return false;
    value = result;
    return true;
}

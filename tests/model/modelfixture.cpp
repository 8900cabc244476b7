/*
 * Pairs the model's questions with the test's answers, whichever comes first. A question is
 * recorded and its callback joins a queue. An answer, queued ahead or given later, takes the
 * oldest callback and runs it in a later event loop turn, after the asking call has returned.
 */
#include "modelfixture.h"

bool ScriptedDialogs::answerSave(std::optional<QString> path)
{
    if (m_openSaves.empty())
        return false;
    SaveLocationAnswer answer = std::move(m_openSaves.front());
    m_openSaves.pop_front();
    // This object is the timer's context, so destroying the dialogs drops an answer still waiting.
    QTimer::singleShot(0, this, [answer = std::move(answer), path = std::move(path)] { answer(path); });
    return true;
}

bool ScriptedDialogs::answerAlert(qsizetype button)
{
    if (m_openAlerts.empty())
        return false;
    AlertAnswer answer = std::move(m_openAlerts.front());
    m_openAlerts.pop_front();
    QTimer::singleShot(0, this, [answer = std::move(answer), button] { answer(button); });
    return true;
}

void ScriptedDialogs::askForSaveLocation(const Model::SaveLocationRequest &request, SaveLocationAnswer answer)
{
    saveRequests.append(request);
    // The callback is queued first because answerSave takes it from this queue.
    m_openSaves.push_back(std::move(answer));
    if (!m_saveAnswers.empty()) {
        std::optional<QString> path = std::move(m_saveAnswers.front());
        m_saveAnswers.pop_front();
        answerSave(std::move(path));
    }
    emit saveLocationRequested();
}

void ScriptedDialogs::showAlert(const Model::AlertRequest &request, AlertAnswer answer)
{
    alerts.append(request);
    m_openAlerts.push_back(std::move(answer));
    if (!m_alertAnswers.empty()) {
        const qsizetype button = m_alertAnswers.front();
        m_alertAnswers.pop_front();
        answerAlert(button);
    }
    emit alertShown();
}

/*
 * Builds the notice as one string, in Chinese or English: the process phrase and the closing
 * sentence are prepared first, then the reason picks the template they go into. Nothing is stored,
 * so calls may come in any order.
 */
#include "app/OwnerNotice.h"

QString OwnerNotice::text(Lang language) const
{
    const bool zh = language == Lang::zh;
    // A missing pid gives the generic phrase; pid 42 gives "process 42" in English.
    const QString process = pid ? (zh ? QStringLiteral("进程 %1") : QStringLiteral("process %1")).arg(*pid)
                                : (zh ? QStringLiteral("另一个进程") : QStringLiteral("another process"));
    const QString ends = zh ? QStringLiteral("本次启动不会改动任何数据。")
                            : QStringLiteral("This launch ends without touching the data.");
    switch (why) {
    case Why::anotherUser:
        // Each arg() call fills the lowest-numbered markers left: in Chinese the uid takes %1,
        // then process and ends take %2 and %3. The order of the calls must therefore follow each
        // template's numbering.
        return zh ? QStringLiteral("Fellmark 已由另一个用户（uid %1）打开（%2），本次启动无法显示它的窗口。%3")
                        .arg(uid.value_or(0))
                        .arg(process, ends)
                  : QStringLiteral("Fellmark is already open on %1 (%2), run by another user (uid %3), so this launch "
                                   "cannot show its window. %4")
                        .arg(folder, process)
                        .arg(uid.value_or(0))
                        .arg(ends);
    case Why::unreachable:
        return zh ? QStringLiteral("Fellmark 已在运行（%1），但无法联系到它：%2。%3").arg(process, detail, ends)
                  : QStringLiteral("Fellmark is already open on %1 (%2), but it cannot be reached: %3. %4")
                        .arg(folder, process, detail, ends);
    // Falls out to the return after the switch, the only text that uses the seconds.
    case Why::silent: break;
    }
    return zh ? QStringLiteral("Fellmark 已在运行（%1），但在 %2 秒内没有回应。%3如果那个窗口已无响应，请先结束它，再重新打开 Fellmark。")
                    .arg(process)
                    .arg(seconds)
                    .arg(ends)
              : QStringLiteral("Fellmark is already open on %1 (%2), but it did not answer within %3 seconds. %4 If that "
                               "copy has stopped responding, end it and start Fellmark again.")
                    .arg(folder, process)
                    .arg(seconds)
                    .arg(ends);
}

QString OwnerNotice::closeLabel(Lang language) { return language == Lang::zh ? QStringLiteral("关闭") : QStringLiteral("Close"); }

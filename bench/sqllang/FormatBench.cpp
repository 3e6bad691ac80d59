// Formats a 10,000-line PL/SQL package body (procedures with queries, DML, IF, loops, CASE and
// exception handlers) with the default settings, as the formatter dialog does: parse check and
// layout. Best of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "sqllang/Formatter.h"

namespace {

constexpr int kLines = 10000;

std::string Package() {
  std::string text = "create or replace package body bench_pkg as\n  g_total number := 0;\n";
  int lines = 2;
  for (int n = 0; lines < kLines - 1; ++n) {
    const std::string id = std::to_string(n);
    text +=
        "  procedure proc_" + id +
        " (p_id in number, p_name in varchar2 default null) is\n"
        "    v_count number;\n"
        "    v_name employees.last_name%type;\n"
        "    cursor c_emp is select employee_id, last_name, salary from employees where department_id = p_id and salary > 1000 order by last_name;\n"
        "  begin\n"
        "    select count(*) into v_count from employees e join departments d on e.department_id = d.department_id where d.location_id = p_id and e.salary between 1000 and 5000;\n"
        "    if v_count > 10 and p_name is not null or v_count < -1 then\n"
        "      update employees set salary = salary * 1.1, commission_pct = nvl(commission_pct, 0) + 0.01 where department_id = p_id;\n"
        "    elsif v_count = 0 then\n"
        "      insert into job_history (employee_id, start_date, end_date, job_id, department_id) values (p_id, sysdate - 30, sysdate, 'IT_PROG', 60);\n"
        "    else\n"
        "      v_name := case when p_name is null then 'none' else upper(p_name) end; -- " +
        id +
        "\n"
        "    end if;\n"
        "    for r in c_emp loop\n"
        "      g_total := g_total + r.salary;\n"
        "      exit when g_total > 1e9;\n"
        "    end loop;\n"
        "  exception\n"
        "    when no_data_found then null;\n"
        "    when others then raise_application_error(-20001, 'proc_" +
        id +
        " failed: ' || sqlerrm);\n"
        "  end proc_" +
        id + ";\n";
    lines += 21;
  }
  text += "end bench_pkg;\n";
  return text;
}

}  // namespace

int main() {
  const std::string text = Package();
  double best = 1e9;
  std::size_t outLines = 0;
  for (int run = 0; run < 5; ++run) {
    sqllang::SqlFormatter formatter{sqllang::FormatOptions{}};
    formatter.SetText(text);
    const auto start = std::chrono::steady_clock::now();
    const int errors = formatter.Format();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (errors != 0) {
      std::fprintf(stderr, "the package did not parse:\n%s", formatter.ErrorText().c_str());
      return 1;
    }
    outLines =
        static_cast<std::size_t>(std::count(formatter.FormattedText().begin(), formatter.FormattedText().end(), '\n'));
    best = std::min(best, took.count());
  }
  std::fprintf(stderr, "formatted %d lines into %zu\n", kLines, outLines);
  std::printf("format_10k_lines_s: %.3f s\n", best);
  return 0;
}

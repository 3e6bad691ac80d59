CREATE OR REPLACE TYPE tu AS OBJECT (a NUMBER, b no_such_type);
/
SELECT tu(1, NULL) FROM dual
/
DECLARE x tu; BEGIN x := tu(1, NULL); END;
/
